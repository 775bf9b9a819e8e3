# The directory walk of a search, side by side with GNU find over the same
# generated tree (see README.md).
add_library(trovik_bench_tree STATIC ${CMAKE_CURRENT_LIST_DIR}/tree_generator.cpp)
target_include_directories(trovik_bench_tree PUBLIC ${CMAKE_CURRENT_LIST_DIR})
# Running the peers (GNU find) and measuring their peak memory.
add_library(trovik_bench_child STATIC ${CMAKE_CURRENT_LIST_DIR}/child_process.cpp)
target_include_directories(trovik_bench_child PUBLIC ${CMAKE_CURRENT_LIST_DIR})

add_executable(bench_dos ${CMAKE_CURRENT_LIST_DIR}/dos_walk.cpp)
target_link_libraries(bench_dos PRIVATE platform_internal trovik_bench_tree trovik_bench_child
  benchmark::benchmark)
target_compile_definitions(bench_dos PRIVATE
  TROVIK_BENCH_TREE="${CMAKE_BINARY_DIR}/bench-cache/tree")
