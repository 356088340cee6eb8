# Read by ctest before it runs the tests: registers one test per GoogleTest suite of a program,
# which runs every test of the suite in one process. The suites are listed by the program itself
# (through its wrapper, when it has one) the first time, and again whenever the program, the
# including file or this script is newer than the list. Set by the including file:
#   settings_file (the including file), program, wrapper (a list, may be empty), filter (a negative GoogleTest filter, may be empty),
#   label, timeout, list_file (where the registrations are kept)
if(NOT EXISTS "${program}")
    # Not built: a test that fails and says so, as GoogleTest's own discovery does.
    get_filename_component(tulmara_name "${program}" NAME)
    add_test("${tulmara_name}_NOT_BUILT" "${tulmara_name}_NOT_BUILT")
    return()
endif()

if(NOT EXISTS "${list_file}" OR "${program}" IS_NEWER_THAN "${list_file}"
        OR "${settings_file}" IS_NEWER_THAN "${list_file}" OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${list_file}")
    set(tulmara_filter_arguments)
    if(filter)
        set(tulmara_filter_arguments "--gtest_filter=${filter}")
    endif()
    execute_process(
        COMMAND ${wrapper} "${program}" --gtest_list_tests ${tulmara_filter_arguments}
        OUTPUT_VARIABLE tulmara_listing
        ERROR_VARIABLE tulmara_errors
        RESULT_VARIABLE tulmara_result
        TIMEOUT 60)
    if(NOT tulmara_result EQUAL 0)
        message(FATAL_ERROR "${program} could not list its tests (${tulmara_result}):\n${tulmara_listing}\n${tulmara_errors}")
    endif()

    # A suite's line starts at the first column and ends its name with a dot; each of its tests
    # follows on an indented line.
    set(tulmara_suites)
    string(REPLACE "\n" ";" tulmara_lines "${tulmara_listing}")
    foreach(tulmara_line IN LISTS tulmara_lines)
        if(tulmara_line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
            set(tulmara_suite "${CMAKE_MATCH_1}")
            list(APPEND tulmara_suites "${tulmara_suite}")
            set(tulmara_tests_${tulmara_suite} 0)
        elseif(tulmara_line MATCHES "^  [^ ]" AND tulmara_suites)
            math(EXPR tulmara_tests_${tulmara_suite} "${tulmara_tests_${tulmara_suite}} + 1")
        endif()
    endforeach()
    if(NOT tulmara_suites)
        message(FATAL_ERROR "${program} listed no tests:\n${tulmara_listing}")
    endif()

    # ctest starts the tests of highest cost first; a suite's number of tests stands in for its
    # cost, so that the longest suites do not start last.
    set(tulmara_registrations "")
    foreach(tulmara_suite IN LISTS tulmara_suites)
        set(tulmara_command)
        foreach(tulmara_part IN LISTS wrapper ITEMS "${program}" "--gtest_filter=${tulmara_suite}.*${filter}")
            string(APPEND tulmara_command " [==[${tulmara_part}]==]")
        endforeach()
        string(APPEND tulmara_registrations
            "add_test([==[${tulmara_suite}]==]${tulmara_command})\n"
            "set_tests_properties([==[${tulmara_suite}]==] PROPERTIES LABELS [==[${label}]==]"
            " TIMEOUT ${timeout} COST ${tulmara_tests_${tulmara_suite}})\n")
    endforeach()
    file(WRITE "${list_file}" "${tulmara_registrations}")
endif()

include("${list_file}")
