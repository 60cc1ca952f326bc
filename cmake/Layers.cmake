# The layers of the game's code, lowest first. A file may include files of
# its own layer and of the layers below it, never of a layer above: where a
# lower part must reach a higher one it calls through a hook that app/ fills
# in at start-up. Each layer is one library that links only the one below, so
# a wrong-way call does not link, and tools/check_layers (run by the build and
# by ctest) refuses a wrong-way #include.
#
#   platform       the only code that sees SDL, OpenAL, the codecs and FreeType
#   core           screen loop, frame contract, data and text files, timing,
#                  sound, settings, the level base
#   ui             screen base, elements, text, pictures, GUI scripts, the
#                  modal pieces, splash and loading screen
#   effects        particles, backdrops
#   rules          each level kind's rules, no screens
#   story          the story's data: level registry, profile (and dialogs)
#   screens        what a level screen opens: map, shop, summaries, captions,
#                  tips and dialogs, and the modal screens any screen opens
#                  (pop-up, text entry, pause, options)
#   level_screens  the screen each level kind is played on (play/<kind>/)
#   menus          main menu, continue choice, profile manager
#   app            start-up, loading sequence, screen registry, wiring
#
# A file belongs to the layer of the longest folder below src/ that holds it.
set(DUSTRIDER_LAYERS platform core ui effects rules story screens level_screens menus app)
set(DUSTRIDER_LAYER_platform_DIRS platform)
set(DUSTRIDER_LAYER_core_DIRS core)
set(DUSTRIDER_LAYER_ui_DIRS ui)
set(DUSTRIDER_LAYER_effects_DIRS effects)
set(DUSTRIDER_LAYER_rules_DIRS match3 hiddenobject shooting)
set(DUSTRIDER_LAYER_story_DIRS progression story)
set(DUSTRIDER_LAYER_screens_DIRS progression/screen story/screen modals)
set(DUSTRIDER_LAYER_level_screens_DIRS play)
set(DUSTRIDER_LAYER_menus_DIRS menus)
set(DUSTRIDER_LAYER_app_DIRS app)

# Sets out_var to the layer of a path relative to src/ ("match3/board.h"),
# or to "" when no layer's folder holds it.
function(dustrider_layer_of rel out_var)
  set(best "")
  set(best_len 0)
  foreach(layer IN LISTS DUSTRIDER_LAYERS)
    foreach(dir IN LISTS DUSTRIDER_LAYER_${layer}_DIRS)
      string(LENGTH "${dir}/" len)
      string(SUBSTRING "${rel}" 0 ${len} head)
      if(head STREQUAL "${dir}/" AND len GREATER best_len)
        set(best ${layer})
        set(best_len ${len})
      endif()
    endforeach()
  endforeach()
  set(${out_var} "${best}" PARENT_SCOPE)
endfunction()
