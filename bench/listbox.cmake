# Filling a list box to its limit: time per append and memory held.
add_executable(bench_listbox ${CMAKE_CURRENT_LIST_DIR}/listbox_fill.cpp)
target_link_libraries(bench_listbox PRIVATE platform_internal benchmark::benchmark)
