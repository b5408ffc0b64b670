# What the camera costs and how fast Zandrel starts; run it with bench/camera.sh (bench/run.sh
# runs it too).
add_executable(camera_bench ${CMAKE_CURRENT_LIST_DIR}/camera_bench.cpp)
target_link_libraries(camera_bench PRIVATE zandrel_core zandrel_test_support)

# Times a program from its start to the mapping of its window on the X display.
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
add_executable(zandrel_startup_probe ${CMAKE_CURRENT_LIST_DIR}/startup_probe.cpp)
target_link_libraries(zandrel_startup_probe PRIVATE PkgConfig::XCB)

# Short runs in the suite only prove that the measurements work; their figures are not tested.
add_test(NAME camera_bench_smoke
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/camera.sh ${CMAKE_BINARY_DIR} --seconds 1 --runs 2)
set_tests_properties(camera_bench_smoke PROPERTIES
    FIXTURES_REQUIRED database
    TIMEOUT 180
    ENVIRONMENT "ZANDREL_CONFIG=${CMAKE_BINARY_DIR}/tests/pg/zandrel-test.ini;OPENCV_LOG_LEVEL=ERROR")
