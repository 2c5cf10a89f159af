# Run by CTest when it reads the test list: registers one test per
# GoogleTest suite of a test program, each suite in a process of its own.
# Set by the including file: `program` (the test program), `prefix` (of the
# test names), `environment` (the tests' ENVIRONMENT property), `long_suites`
# (started first) and `split_suites` (one test per case, started first too).
if(NOT EXISTS "${program}")
    add_test("${prefix}NOT_BUILT" "${prefix}NOT_BUILT")
    return()
endif()
execute_process(COMMAND "${program}" --gtest_list_tests
    OUTPUT_VARIABLE listing RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
    add_test("${prefix}LISTING_FAILED" "${program}" --gtest_list_tests)
    return()
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
foreach(line IN LISTS lines)
    # A suite line starts in the first column and ends with a dot (a typed
    # suite adds a comment after it); case lines are indented (a
    # parameterized case adds a comment after it). A suite's name may be
    # prefixed by its instantiation ("Sources/").
    if(line MATCHES "^([^ #][^ ]*)\\.")
        set(suite "${CMAKE_MATCH_1}")
        string(REGEX REPLACE "^.*/" "" bare "${suite}")
        # (CTest reads this file under the oldest policies: no IN_LIST.)
        list(FIND split_suites "${bare}" split)
        list(FIND long_suites "${bare}" long)
        if(NOT split EQUAL -1)
            set(split ON)
        else()
            set(split OFF)
            add_test("${prefix}${suite}" "${program}" "--gtest_filter=${suite}.*" --gtest_brief=1)
            set_tests_properties("${prefix}${suite}" PROPERTIES ENVIRONMENT "${environment}")
            if(NOT long EQUAL -1)
                set_tests_properties("${prefix}${suite}" PROPERTIES COST 2000)
            endif()
        endif()
    elseif(split AND line MATCHES "^  ([^ #]+)")
        set(name "${prefix}${suite}.${CMAKE_MATCH_1}")
        add_test("${name}" "${program}" "--gtest_filter=${suite}.${CMAKE_MATCH_1}" --gtest_brief=1)
        set_tests_properties("${name}" PROPERTIES ENVIRONMENT "${environment}" COST 1000)
    endif()
endforeach()
