# Terminal backend (ncurses) and the pure pieces behind it: input decoding,
# the frame diff, styles and glyphs, and the signal guard.
target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/cell_glyph.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input_decoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screen_diff.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_caps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_display.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_signals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_style.cpp)
