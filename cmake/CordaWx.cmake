# wxWidgets 3.2 from Debian, split into two interface targets:
#   corda::wxbase  wxBase and wxNet only
#   corda::wxgui   the GTK 3 toolkit with the media control, for libs/ui and up
# corda_base_only(<target>) compiles a library's own sources with wxUSE_GUI=0,
# so that one that reaches for a window class fails to compile. The definition
# is private: the library's headers stay usable from GUI code.
find_program(WX_CONFIG wx-config REQUIRED)

execute_process(COMMAND ${WX_CONFIG} --cxxflags OUTPUT_VARIABLE _wx_cxxflags OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${WX_CONFIG} --libs base,net OUTPUT_VARIABLE _wx_base_libs OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${WX_CONFIG} --libs std,media,net OUTPUT_VARIABLE _wx_gui_libs OUTPUT_STRIP_TRAILING_WHITESPACE)

separate_arguments(_wx_cxxflags UNIX_COMMAND "${_wx_cxxflags}")
separate_arguments(_wx_base_libs UNIX_COMMAND "${_wx_base_libs}")
separate_arguments(_wx_gui_libs UNIX_COMMAND "${_wx_gui_libs}")

set(_wx_includes)
set(_wx_defs)
set(_wx_opts)
foreach(flag IN LISTS _wx_cxxflags)
  if(flag MATCHES "^-I(.*)")
    list(APPEND _wx_includes ${CMAKE_MATCH_1})
  elseif(flag MATCHES "^-D(.*)")
    list(APPEND _wx_defs ${CMAKE_MATCH_1})
  else()
    list(APPEND _wx_opts ${flag})
  endif()
endforeach()

add_library(corda_wxbase INTERFACE)
target_include_directories(corda_wxbase SYSTEM INTERFACE ${_wx_includes})
target_compile_definitions(corda_wxbase INTERFACE ${_wx_defs})
target_compile_options(corda_wxbase INTERFACE ${_wx_opts})
target_link_libraries(corda_wxbase INTERFACE ${_wx_base_libs})
add_library(corda::wxbase ALIAS corda_wxbase)

add_library(corda_wxgui INTERFACE)
target_include_directories(corda_wxgui SYSTEM INTERFACE ${_wx_includes})
target_compile_definitions(corda_wxgui INTERFACE ${_wx_defs})
target_compile_options(corda_wxgui INTERFACE ${_wx_opts})
target_link_libraries(corda_wxgui INTERFACE ${_wx_gui_libs})
add_library(corda::wxgui ALIAS corda_wxgui)

# corda_toolkit_first(<target>) names the toolkit libraries a program uses
# (base, core, media) first among its shared libraries. The loader looks up
# each of a program's references to toolkit classes (their virtual tables:
# thousands for a window program) in the libraries' order, so naming the
# toolkit before GTK, ICU, curl and the rest shortens start-up.
set(_wx_first)
foreach(lib IN LISTS _wx_gui_libs)
  if(lib MATCHES "^-lwx_(baseu|gtk3u_core|gtk3u_media)-")
    list(APPEND _wx_first ${lib})
  endif()
endforeach()
function(corda_toolkit_first target)
  target_link_options(${target} PRIVATE "LINKER:--push-state,--no-as-needed" ${_wx_first} "LINKER:--pop-state")
endfunction()

function(corda_base_only target)
  target_compile_definitions(${target} PRIVATE wxUSE_GUI=0)
endfunction()
