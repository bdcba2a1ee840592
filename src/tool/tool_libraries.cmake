# Libraries the two tool executables link; one line per subsystem.
# quillmar-tool: the core libraries and what they need, all with a static archive in Debian
# (png and z for the PNG output, inih through the pictures library).
set(QUILLMAR_TOOL_LIBS quillmar_common quillmar_tool_messages quillmar_cbm)  # xxhash through common
list(APPEND QUILLMAR_TOOL_LIBS quillmar_pictures quillmar_png png z)  # decode: the picture decoders, PNG output
list(APPEND QUILLMAR_TOOL_LIBS quillmar_thumbnails quillmar_charset)  # thumbs, identify, routed decode
list(APPEND QUILLMAR_TOOL_LIBS quillmar_sources)  # images in archives, tapes and program files (libarchive)
list(APPEND QUILLMAR_TOOL_LIBS quillmar_library)  # index, find, dupes: the collection index (sqlite3)
# quillmar-session-tool: the desktop-session subcommands.
set(QUILLMAR_SESSION_TOOL_LIBS quillmar_common quillmar_tool_messages quillmar_playlist quillmar_emulator quillmar_settings)  # play
list(APPEND QUILLMAR_SESSION_TOOL_LIBS quillmar_keys quillmar_x11)  # sendkeys: the keystroke sender
