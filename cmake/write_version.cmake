# Run at every build (cmake -P): writes the version text into OUTPUT when it changed, so a
# new commit shows in --version without configuring again and an unchanged one rebuilds
# nothing. Outside a git checkout (a source tarball) the text is the version alone.
execute_process(COMMAND git -C "${SOURCE_DIR}" rev-parse --short=10 HEAD
  OUTPUT_VARIABLE revision OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
set(text "${VERSION}")
if(NOT failed AND revision)
  execute_process(COMMAND git -C "${SOURCE_DIR}" status --porcelain --untracked-files=no
    OUTPUT_VARIABLE changes ERROR_QUIET)
  if(changes)
    string(APPEND revision "-modified")
  endif()
  string(APPEND text " (git ${revision})")
endif()
set(content "// Written by cmake/write_version.cmake.\n#include \"core/common/version.h\"\n\nstd::string_view quillmar::versionText() { return \"${text}\"; }\n")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL content)
  file(WRITE "${OUTPUT}" "${content}")
endif()
