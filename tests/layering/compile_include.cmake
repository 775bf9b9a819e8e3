# One include compiled as a layer's own sources are compiled (the layer's
# include roots, the project's language level), and the answer checked:
# "reaches" passes when it compiles, "refused" when the compiler says the
# header is not found, and only then (any other failure is a fault of the
# case, not a proof of the boundary). The header must exist in the tree, so
# that a refusal is the layering's and not a misspelt name's.
#
# -DCOMPILER=<c++> -DINCLUDES=<dir|dir|...> -DHEADER=<name as included>
# -DEXPECT=reaches|refused -DSOURCE_DIR=<repository> -DWORK=<scratch dir>
foreach(var COMPILER HEADER EXPECT SOURCE_DIR WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "compile_include.cmake: ${var} is not set")
  endif()
endforeach()
set(found FALSE)
foreach(root "${SOURCE_DIR}" "${SOURCE_DIR}/platform" "${SOURCE_DIR}/platform/include")
  if(EXISTS "${root}/${HEADER}")
    set(found TRUE)
  endif()
endforeach()
if(NOT found)
  message(FATAL_ERROR "${HEADER}: no such header in the tree; the case names a header that is not there")
endif()

file(MAKE_DIRECTORY "${WORK}")
set(source "${WORK}/probe.cpp")
file(WRITE "${source}" "#include \"${HEADER}\"\n")
string(REPLACE "|" ";" dirs "${INCLUDES}")
set(flags)
foreach(dir IN LISTS dirs)
  if(dir)
    list(APPEND flags "-I${dir}")
  endif()
endforeach()
execute_process(
  COMMAND "${COMPILER}" -std=c++20 -fsyntax-only ${flags} "${source}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE out)

if(EXPECT STREQUAL "reaches")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "#include \"${HEADER}\" should compile here, and does not:\n${out}")
  endif()
elseif(EXPECT STREQUAL "refused")
  if(status EQUAL 0)
    message(FATAL_ERROR "#include \"${HEADER}\" compiles here: the layer reaches a header it must not")
  endif()
  string(FIND "${out}" "${HEADER}" named)
  if(named EQUAL -1 OR NOT out MATCHES "No such file or directory|file not found")
    message(FATAL_ERROR "#include \"${HEADER}\" fails here, but not as a header not found:\n${out}")
  endif()
else()
  message(FATAL_ERROR "compile_include.cmake: EXPECT is reaches or refused, not '${EXPECT}'")
endif()
