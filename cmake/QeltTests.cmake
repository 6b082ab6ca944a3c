# GoogleTest cross-built from Debian's source; every test program runs under wine64 through the
# emulator set in the top-level file. The run-tests script boots the prefix before ctest starts.
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
include(GoogleTest)

# Every test that runs Windows code takes one Wine prefix of the run's pool for itself (the run
# script boots one prefix per parallel job), so that tests running side by side never share a
# registry, a spooler or the common application-data folder.
set(QELT_WINE_TEST_PROPERTIES RESOURCE_GROUPS "wineprefix:1")

# qelt_add_gtest(<name> <sources...>): a test program linked with the test support library, its
# cases registered one by one with ctest.
function(qelt_add_gtest name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE qelt_test_support GTest::gtest GTest::gmock gtest_main)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_dependencies(${name} qelt_deliverables)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QELT_BUILD_DIR=${CMAKE_BINARY_DIR}" ${QELT_WINE_TEST_PROPERTIES})
endfunction()
