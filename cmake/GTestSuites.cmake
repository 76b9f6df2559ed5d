# One CTest entry per GoogleTest suite of a test program, instead of one process per test
# case: starting a process costs far more than most of our tests, while a failure still
# names its suite in CTest and its test in the output.
#   parvela_add_test_suites(target [PROPERTIES name value...])
# The suites are listed after each build (the program's --gtest_list_tests), as
# GoogleTest's own discovery does, so adding a test needs no reconfigure.
set(PARVELA_GTEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/WriteGTestSuites.cmake)

function(parvela_add_test_suites target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PROPERTIES")
  set(ctest_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  # Values hold no spaces: the list goes over as one space-separated text.
  string(JOIN " " properties ${arg_PROPERTIES})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND}
      -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>"
      -D "TEST_PREFIX=${target}"
      -D "CTEST_FILE=${ctest_file}"
      -D "TEST_PROPERTIES=${properties}"
      -P ${PARVELA_GTEST_SUITES_SCRIPT}
    VERBATIM)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${ctest_file})
endfunction()
