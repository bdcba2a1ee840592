# Libraries quillmar-tool links; one line per subsystem.
set(QUILLMAR_TOOL_LIBS quillmar_common quillmar_cbm)
list(APPEND QUILLMAR_TOOL_LIBS quillmar_keys quillmar_x11)  # sendkeys: the keystroke sender
