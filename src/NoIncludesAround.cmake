# Run at every build (cmake -P, SOURCES=the src folder): an include that
# names its file through ".." would reach a floor above from the including
# file's own folder, past the include roots that hold each floor to the floors
# under it. Every include names its file from the top of src/ instead.
file(GLOB_RECURSE sources "${SOURCES}/*.h" "${SOURCES}/*.cpp")
set(found "")
foreach(source IN LISTS sources)
  file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\.")
  foreach(line IN LISTS lines)
    file(RELATIVE_PATH name "${SOURCES}" "${source}")
    string(APPEND found "\n  src/${name}: ${line}")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "includes that go round the floors through \"..\":${found}")
endif()
