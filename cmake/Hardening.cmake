# The protections of the Windows build's programs.
#
# Every Windows target is compiled with -fstack-protector-strong: a function that keeps an
# array or takes a local's address checks a guard value on its return. The setup program and
# the uninstaller take that guard from the platform layer (platform/win32/stack_guard.cpp),
# seeded from kernel32 alone; tools and tests fall back to GCC's libssp, linked statically,
# whose seeding imports advapi32.
if(NOT SETUP_TARGET_WINDOWS)
  function(setup_harden_program target)
  endfunction()
  return()
endif()

add_compile_options(-fstack-protector-strong)
add_link_options(-fstack-protector-strong)

# setup_harden_program(TARGET): links a program that runs with administrator rights with the
# flags Windows reads from its optional header, named rather than left to ld's defaults:
# DEP (NX_COMPAT), ASLR (DYNAMIC_BASE with the relocations it needs, and HIGH_ENTROPY_VA for a
# 64-bit image) and TERMINAL_SERVER_AWARE, without which a Remote Desktop server gives the
# program a Windows folder of its own, and the help file would land there.
function(setup_harden_program target)
  target_link_options(${target} PRIVATE -Wl,--nxcompat -Wl,--dynamicbase -Wl,--tsaware)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    target_link_options(${target} PRIVATE -Wl,--high-entropy-va)
  endif()
endfunction()
