# The warnings every target of ours is built with. CI turns them into errors
# (DUSTRIDER_WERROR=ON, which .ci/run passes), so a new warning cannot land.
option(DUSTRIDER_WERROR "Treat compiler warnings as errors" OFF)

function(dustrider_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wsuggest-override)
  if(DUSTRIDER_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
