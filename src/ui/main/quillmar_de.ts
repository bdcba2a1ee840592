<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>Messages</name>
    <message>
        <source>Cannot create file %1</source>
        <translation>Datei %1 kann nicht erstellt werden</translation>
    </message>
    <message>
        <source>Cannot open file %1</source>
        <translation>Datei %1 kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>'%1' is not a valid integer value</source>
        <translation>'%1' ist kein gültiger Integerwert</translation>
    </message>
</context>
<context>
    <name>quillmar::ui::StatusLine</name>
    <message>
        <source>READY.</source>
        <translation>READY.</translation>
    </message>
    <message>
        <source>PLAYING %1/%2:</source>
        <translation>SPIELT %1/%2:</translation>
    </message>
    <message>
        <source>PAUSE %1</source>
        <translation>PAUSE %1</translation>
    </message>
    <message>
        <source>SET THE EMULATOR FIRST</source>
        <translation>ERST DEN EMULATOR WAEHLEN</translation>
    </message>
    <message>
        <source>THE PLAYLIST IS EMPTY</source>
        <translation>DIE PLAYLIST IST LEER</translation>
    </message>
    <message>
        <source>CANNOT START THE EMULATOR</source>
        <translation>EMULATOR STARTET NICHT</translation>
    </message>
    <message>
        <source>ONLY PROGRAMS CAN BE ADDED</source>
        <translation>NUR PROGRAMME KOMMEN IN DIE LISTE</translation>
    </message>
    <message>
        <source>CANNOT READ THIS DISK IMAGE</source>
        <translation>DISK-IMAGE NICHT LESBAR</translation>
    </message>
    <message>
        <source>KEY NOT SENT: NO EMULATOR WINDOW</source>
        <translation>TASTE NICHT GESENDET: KEIN EMULATORFENSTER</translation>
    </message>
    <message>
        <source>NO ENTRY STARTED: REPEAT STOPPED</source>
        <translation>KEIN EINTRAG GESTARTET: WIEDERHOLUNG BEENDET</translation>
    </message>
</context>
<context>
    <name>quillmar::ui::MainWindow</name>
    <message>
        <source>Report</source>
        <translation>Bericht</translation>
    </message>
    <message>
        <source>Thumbnails</source>
        <translation>Vorschaubilder</translation>
    </message>
    <message>
        <source>Block map</source>
        <translation>Blockbelegung</translation>
    </message>
    <message>
        <source>C64 screen</source>
        <translation>C64-Bildschirm</translation>
    </message>
    <message>
        <source>Icons</source>
        <translation>Symbole</translation>
    </message>
    <message>
        <source>Small icons</source>
        <translation>Kleine Symbole</translation>
    </message>
    <message>
        <source>List</source>
        <translation>Liste</translation>
    </message>
    <message>
        <source>Report (F1)</source>
        <translation>Bericht (F1)</translation>
    </message>
    <message>
        <source>Thumbnails (F3)</source>
        <translation>Vorschaubilder (F3)</translation>
    </message>
    <message>
        <source>Next Entry (N)</source>
        <translation>Nächster Eintrag (N)</translation>
    </message>
    <message>
        <source>Stop Playing (S)</source>
        <translation>Wiedergabe beenden (S)</translation>
    </message>
    <message>
        <source>Shuffle</source>
        <translation>Zufällige Reihenfolge</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>Wiederholen</translation>
    </message>
</context>
<context>
    <name>quillmar::ui::ExplorerTree</name>
    <message>
        <source>Disk images only</source>
        <translation>Nur Disk-Images</translation>
    </message>
</context>
<context>
    <name>quillmar::ui::DirectoryView</name>
    <message>
        <source>DISK %1/%2 %3</source>
        <translation>DISKETTE %1/%2 %3</translation>
    </message>
    <message>
        <source>Disk image in the archive</source>
        <translation>Diskettenabbild im Archiv</translation>
    </message>
    <message>
        <source>Character set: upper case and graphics, or lower and upper case (Shift+Ctrl, as Shift+C= on a C64)</source>
        <translation>Zeichensatz: Großbuchstaben und Grafik oder Klein- und Großbuchstaben (Umschalt+Strg, wie Shift+C= am C64)</translation>
    </message>
</context>
<context>
    <name>NameIconProvider</name>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Disk image</source>
        <translation>Disk-Image</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>%1 File</source>
        <translation>%1-Datei</translation>
    </message>
</context>
</TS>
