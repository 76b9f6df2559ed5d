# Run by parvela_add_test_suites after a test program is built: writes one add_test per
# GoogleTest suite into CTEST_FILE.
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  OUTPUT_VARIABLE listing RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed: ${result}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(content "")
foreach(line IN LISTS lines)
  # Suite lines start in column one and end with "." (typed suites add a comment).
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    set(name "${TEST_PREFIX}.${suite}")
    string(APPEND content "add_test([=[${name}]=] [=[${TEST_EXECUTABLE}]=] [=[--gtest_filter=${suite}.*]=])\n")
    if(TEST_PROPERTIES)
      string(APPEND content "set_tests_properties([=[${name}]=] PROPERTIES ${TEST_PROPERTIES})\n")
    endif()
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${content}")
