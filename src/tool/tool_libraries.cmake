# Libraries quillmar-tool links; one line per subsystem.
set(QUILLMAR_TOOL_LIBS quillmar_common quillmar_cbm)
list(APPEND QUILLMAR_TOOL_LIBS quillmar_pictures png)  # decode: the picture decoders, PNG output
find_package(Qt6 REQUIRED COMPONENTS Core)  # play: the stored emulator path (QSettings)
list(APPEND QUILLMAR_TOOL_LIBS quillmar_playlist quillmar_process quillmar_x11 Qt6::Core)  # play: the runner
list(APPEND QUILLMAR_TOOL_LIBS quillmar_keys quillmar_x11)  # sendkeys: the keystroke sender
list(APPEND QUILLMAR_TOOL_LIBS quillmar_thumbnails quillmar_charset)  # thumbs, identify, routed decode
