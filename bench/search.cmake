# The whole Search command, headless, side by side with GNU find over the
# generated tree of the directory benchmark.
add_executable(bench_search ${CMAKE_CURRENT_LIST_DIR}/search_command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/peers.cpp ${CMAKE_CURRENT_LIST_DIR}/pty_first_line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fuse_mount.cpp ${CMAKE_CURRENT_LIST_DIR}/stat_walk.cpp)
target_link_libraries(bench_search PRIVATE trovik_search platform_internal trovik_bench_tree
  trovik_bench_child)
target_compile_definitions(bench_search PRIVATE
  TROVIK_BENCH_TREE="${CMAKE_BINARY_DIR}/bench-cache/tree"
  TROVIK_BENCH_SMALL_TREE="${CMAKE_BINARY_DIR}/bench-cache/small-tree"
  TROVIK_PROGRAM="$<TARGET_FILE:trovik>")
# --first-line runs the real program.
add_dependencies(bench_search trovik)
