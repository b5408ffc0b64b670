# Benchmark of the main window's record loading; run it with bench/run.sh.
add_executable(zandrel_bench ${CMAKE_CURRENT_LIST_DIR}/zandrel_bench.cpp)
target_link_libraries(zandrel_bench PRIVATE zandrel_core zandrel_test_support)

# A small run in the suite only proves that the benchmark builds and works; speed is not tested.
if(BUILD_TESTING)
    add_test(NAME bench_smoke COMMAND zandrel_bench --sizes 200)
    set_tests_properties(bench_smoke PROPERTIES
        FIXTURES_REQUIRED database
        TIMEOUT 300
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZANDREL_CONFIG=${CMAKE_BINARY_DIR}/tests/pg/zandrel-test.ini;OPENCV_LOG_LEVEL=ERROR")
endif()
