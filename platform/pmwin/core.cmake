target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/classes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/winpos.cpp
  ${CMAKE_CURRENT_LIST_DIR}/queue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/paint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/focus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/desktop_rows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/busy_input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mnemonic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/titlebar.cpp)
