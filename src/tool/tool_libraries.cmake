# Libraries quillmar-tool links; one line per subsystem.
set(QUILLMAR_TOOL_LIBS quillmar_common)
