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
    <message>
        <source>'%1' is not a number of seconds from 1 to %2</source>
        <translation>'%1' ist keine Sekundenzahl von 1 bis %2</translation>
    </message>
    <message>
        <source>%1; the settings are neither read nor kept</source>
        <translation>%1; die Einstellungen werden weder gelesen noch gespeichert</translation>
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
        <source>SETTINGS FILE IGNORED, DEFAULTS USED</source>
        <translation>EINSTELLUNGSDATEI IGNORIERT, VORGABEN GELTEN</translation>
    </message>
    <message>
        <source>KEY FED TO THE C64: NO EMULATOR WINDOW</source>
        <translation>TASTE IN DEN C64-TASTATURPUFFER: KEIN EMULATORFENSTER</translation>
    </message>
    <message>
        <source>NO MONITOR: A NEW EMULATOR PER ENTRY</source>
        <translation>KEIN MONITOR: EIN NEUER EMULATOR JE EINTRAG</translation>
    </message>
    <message>
        <source>ENTRY %1 ENDED EARLY: THE EMULATOR WENT AWAY</source>
        <translation>EINTRAG %1 VORZEITIG BEENDET: DER EMULATOR IST FORT</translation>
    </message>
    <message>
        <source>NEXT DISK INSERTED</source>
        <translation>NAECHSTE DISKETTE EINGELEGT</translation>
    </message>
    <message>
        <source>NO NEXT DISK INSERTED</source>
        <translation>KEINE NAECHSTE DISKETTE EINGELEGT</translation>
    </message>
    <message>
        <source>KEY NOT SENT: NO EMULATOR WINDOW</source>
        <translation>TASTE NICHT GESENDET: KEIN EMULATORFENSTER</translation>
    </message>
    <message>
        <source>NO ENTRY STARTED: REPEAT STOPPED</source>
        <translation>KEIN EINTRAG GESTARTET: WIEDERHOLUNG BEENDET</translation>
    </message>
    <message>
        <source>ENTRY %1 SKIPPED: CANNOT READ ITS IMAGE</source>
        <translation>EINTRAG %1 UEBERSPRUNGEN: DISK-IMAGE NICHT LESBAR</translation>
    </message>
    <message>
        <source>ENTRY %1: BAD NUMBER</source>
        <translation>EINTRAG %1: UNGUELTIGE ZAHL</translation>
    </message>
    <message>
        <source>KEY INTERVAL: WHOLE SECONDS FROM 1 TO %1</source>
        <translation>TASTENABSTAND: GANZE SEKUNDEN VON 1 BIS %1</translation>
    </message>
    <message>
        <source>PLAY TIME: WHOLE SECONDS FROM 1 TO %1</source>
        <translation>SPIELZEIT: GANZE SEKUNDEN VON 1 BIS %1</translation>
    </message>
    <message>
        <source>NO MATCH</source>
        <translation>KEIN TREFFER</translation>
    </message>
    <message>
        <source>THUMBNAILS STOPPED AT FILE %1</source>
        <translation>VORSCHAUBILDER BEI DATEI %1 ABGEBROCHEN</translation>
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
        <source>Stop Playing (S, Esc)</source>
        <translation>Wiedergabe beenden (S, Esc)</translation>
    </message>
    <message>
        <source>Shuffle</source>
        <translation>Zufällige Reihenfolge</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Save the changed playlist before leaving?</source>
        <translation>Die geänderte Playlist vor dem Beenden speichern?</translation>
    </message>
    <message>
        <source>Save the changed playlist before loading another?</source>
        <translation>Die geänderte Playlist speichern, bevor eine andere geladen wird?</translation>
    </message>
    <message>
        <source>Add Item to Playlist (Insert)</source>
        <translation>Eintrag zur Playlist hinzufügen (Einfg)</translation>
    </message>
    <message>
        <source>Remove Item from Playlist (Delete)</source>
        <translation>Eintrag aus der Playlist entfernen (Entf)</translation>
    </message>
    <message>
        <source>Edit Item in Playlist</source>
        <translation>Eintrag der Playlist bearbeiten</translation>
    </message>
    <message>
        <source>Load Playlist (Ctrl+O)</source>
        <translation>Playlist laden (Strg+O)</translation>
    </message>
    <message>
        <source>Run Demos in Playlist (F9, Ctrl+R)</source>
        <translation>Demos der Playlist abspielen (F9, Strg+R)</translation>
    </message>
    <message>
        <source>Save Playlist (Ctrl+S)</source>
        <translation>Playlist speichern (Strg+S)</translation>
    </message>
    <message>
        <source>Previous Entry (P)</source>
        <translation>Vorheriger Eintrag (P)</translation>
    </message>
    <message>
        <source>Terminate Program</source>
        <translation>Programm beenden</translation>
    </message>
    <message>
        <source>C64 Demo Viewer by JX</source>
        <translation>C64-Demo-Viewer von JX</translation>
    </message>
    <message>
        <source>Load Playlist</source>
        <translation>Playlist laden</translation>
    </message>
    <message>
        <source>Save Playlist</source>
        <translation>Playlist speichern</translation>
    </message>
    <message>
        <source>Playlist Files (*.ply)</source>
        <translation>Playlist-Dateien (*.ply)</translation>
    </message>
    <message>
        <source>Select path to VICE</source>
        <translation>Pfad zu VICE wählen</translation>
    </message>
    <message>
        <source>Executable files (*)</source>
        <translation>Ausführbare Dateien (*)</translation>
    </message>
    <message>
        <source>Path to VICE</source>
        <translation>Pfad zu VICE</translation>
    </message>
    <message>
        <source>VICE options</source>
        <translation>VICE-Optionen</translation>
    </message>
    <message>
        <source>VICE options, before the program (e.g. -sounddev dummy)</source>
        <translation>VICE-Optionen, vor dem Programm (z. B. -sounddev dummy)</translation>
    </message>
    <message>
        <source>per entry</source>
        <translation>je Eintrag</translation>
    </message>
    <message>
        <source>A new emulator per entry (else one VICE plays the whole list through its monitor)</source>
        <translation>Ein neuer Emulator je Eintrag (sonst spielt ein VICE die ganze Liste über seinen Monitor)</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Taste</translation>
    </message>
    <message>
        <source>-Key</source>
        <translation>,</translation>
    </message>
    <message>
        <source>every</source>
        <translation>alle</translation>
    </message>
    <message>
        <source>seconds</source>
        <comment>every so many</comment>
        <translation>Sek.</translation>
    </message>
    <message>
        <source>Insert next disk after</source>
        <translation>Nächste Disk nach</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>Sekunden</translation>
    </message>
    <message>
        <source>FOLDERS</source>
        <translation>ORDNER</translation>
    </message>
    <message>
        <source>DIRECTORY</source>
        <translation>INHALT</translation>
    </message>
    <message>
        <source>EMULATOR</source>
        <translation>EMULATOR</translation>
    </message>
    <message>
        <source>PLAYLIST</source>
        <translation>PLAYLIST</translation>
    </message>
    <message>
        <source>Folder or disk image (Ctrl+L)</source>
        <translation>Ordner oder Disk-Image (Strg+L)</translation>
    </message>
    <message>
        <source>Type or paste a folder or a disk image and press Enter (Ctrl+L)</source>
        <translation>Ordner oder Disk-Image eingeben oder einfügen, dann Eingabe (Strg+L)</translation>
    </message>
    <message>
        <source>Extract to Folder</source>
        <translation>In Ordner extrahieren</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Anzeigen</translation>
    </message>
    <message>
        <source>Extract Selected Files...</source>
        <translation>Gewählte Dateien extrahieren...</translation>
    </message>
    <message>
        <source>NO SUCH FILE OR FOLDER</source>
        <translation>DATEI ODER ORDNER FEHLT</translation>
    </message>
    <message>
        <source>NOT A DISK IMAGE</source>
        <translation>KEIN DISK-IMAGE</translation>
    </message>
    <message>
        <source>ONLY FILES ON DISKS CAN BE VIEWED</source>
        <translation>NUR DATEIEN AUF DISKS ANZEIGBAR</translation>
    </message>
    <message>
        <source>SELECT FILES ON A DISK FIRST</source>
        <translation>ERST DATEIEN EINER DISK WAEHLEN</translation>
    </message>
    <message>
        <source>FILES SAVED: %1</source>
        <translation>DATEIEN GESPEICHERT: %1</translation>
    </message>
    <message>
        <source>NOT SAVED: %1</source>
        <translation>NICHT GESPEICHERT: %1</translation>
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
<context>
    <name>quillmar::ui::EntryEditor</name>
    <message>
        <source>Further disks</source>
        <translation>Weitere Disketten</translation>
    </message>
    <message>
        <source>Ticked disks go to VICE&apos;s disk list after the entry&apos;s own, in this order</source>
        <translation>Angekreuzte Disketten kommen nach der des Eintrags in VICEs Diskettenliste, in dieser Reihenfolge</translation>
    </message>
    <message>
        <source>Next disk every</source>
        <translation>Nächste Diskette alle</translation>
    </message>
    <message>
        <source>Empty: only by hand (D in the main window)</source>
        <translation>Leer: nur von Hand (D im Hauptfenster)</translation>
    </message>
    <message>
        <source>Next disk: 1 to %1 seconds, or empty</source>
        <translation>Nächste Diskette: 1 bis %1 Sekunden, oder leer</translation>
    </message>
    <message>
        <source>Whole seconds, 1 to %1</source>
        <translation>Ganze Sekunden, 1 bis %1</translation>
    </message>
    <message>
        <source>Key interval: 1 to %1 seconds</source>
        <translation>Abstand: 1 bis %1 Sekunden</translation>
    </message>
    <message>
        <source>Play time: 1 to %1 seconds</source>
        <translation>Spielzeit: 1 bis %1 Sekunden</translation>
    </message>
    <message>
        <source>Editing...</source>
        <translation>Bearbeiten...</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Taste</translation>
    </message>
    <message>
        <source>-Key</source>
        <translation>,</translation>
    </message>
    <message>
        <source>every</source>
        <translation>alle</translation>
    </message>
    <message>
        <source>seconds</source>
        <comment>every so many</comment>
        <translation>Sek.</translation>
    </message>
    <message>
        <source>Insert next disk after</source>
        <translation>Nächste Disk nach</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>Sekunden</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>quillmar::ui::PlacesBar</name>
    <message>
        <source>Home</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>Demos</source>
        <translation>Demos</translation>
    </message>
</context>
<context>
    <name>quillmar::ui::PictureViewer</name>
    <message>
        <source>%1 (%2 of %3) ×%4</source>
        <translation>%1 (%2 von %3) ×%4</translation>
    </message>
    <message>
        <source>%1 (%2 of %3)</source>
        <translation>%1 (%2 von %3)</translation>
    </message>
</context>
<context>
    <name>quillmar::ui::LibrarySearch</name>
    <message>
        <source>Search the library</source>
        <translation>Bibliothek durchsuchen</translation>
    </message>
    <message>
        <source>Add the folder shown in the tree to the library</source>
        <translation>Den Ordner im Baum in die Bibliothek aufnehmen</translation>
    </message>
    <message>
        <source>Library: %1</source>
        <translation>Bibliothek: %1</translation>
    </message>
    <message>
        <source>Library: %1 images found</source>
        <translation>Bibliothek: %1 Images gefunden</translation>
    </message>
    <message>
        <source>Library: %1 of %2 images read</source>
        <translation>Bibliothek: %1 von %2 Images gelesen</translation>
    </message>
    <message>
        <source>Library: %1 images, %2 added, %3 replaced, %4 dropped%5</source>
        <translation>Bibliothek: %1 Images, %2 neu, %3 ersetzt, %4 entfernt%5</translation>
    </message>
    <message>
        <source>, stopped</source>
        <translation>, abgebrochen</translation>
    </message>
</context>
</TS>
