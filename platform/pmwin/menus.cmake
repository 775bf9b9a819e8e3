# Menus and the system menu, message boxes, pointers and icons.
target_sources(platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/menu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menu_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/msgbox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/msgbox_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pointer.cpp)
