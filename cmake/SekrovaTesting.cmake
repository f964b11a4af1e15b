find_package(Qt6 REQUIRED COMPONENTS Test)

# Platform plugin for window tests that need no X server.
set(SEKROVA_TEST_QPA "offscreen" CACHE STRING "QT_QPA_PLATFORM for tests not labelled x11")

set(SEKROVA_TEST_RUNTIME_DIR "${CMAKE_BINARY_DIR}/test-runtime")
file(MAKE_DIRECTORY "${SEKROVA_TEST_RUNTIME_DIR}")
file(CHMOD "${SEKROVA_TEST_RUNTIME_DIR}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# Every test that needs no X server, for builds that run only those (the sanitizer build).
add_custom_target(sekrova_headless_tests)

# sekrova_add_test(<name> SOURCES ... LIBRARIES ... [X11] [TIMEOUT s])
# X11 tests run against the display the environment provides (xvfb-run in the test script).
function(sekrova_add_test name)
    cmake_parse_arguments(ARG "X11" "TIMEOUT" "SOURCES;LIBRARIES" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBRARIES})
    target_compile_definitions(${name} PRIVATE
        SEKROVA_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
    add_test(NAME ${name} COMMAND ${name})
    if(ARG_X11)
        set(qpa xcb)
        set_tests_properties(${name} PROPERTIES LABELS x11)
    else()
        set(qpa ${SEKROVA_TEST_QPA})
        add_dependencies(sekrova_headless_tests ${name})
    endif()
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=${qpa};QTEST_FUNCTION_TIMEOUT=60000;XDG_RUNTIME_DIR=${SEKROVA_TEST_RUNTIME_DIR}")
endfunction()
