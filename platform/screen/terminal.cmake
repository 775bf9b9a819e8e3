# Terminal backend (ncurses) and input decoding.
target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/input_decoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_display.cpp)
