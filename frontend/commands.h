// The frame window's command identifiers: the five buttons, the menu items
// and the accelerators. Commands 32-71 go to the active editor first.
#pragma once

enum FrameCommand : int {
  CommandCompileButton = 20,
  CommandProgsSrcButton = 21,
  CommandDebugButton = 22,
  CommandOptionsButton = 23,
  CommandQuitButton = 24,

  CommandOpenSelectedFile = 32,
  CommandOpenNewFile = 33,
  CommandGrepSelection = 34,
  CommandGoToDefinition = 35,
  CommandShowOutputWindow = 36,
  CommandShowLineNumbers = 37,
  CommandSave = 38,
  CommandRecompile = 39,
  CommandFocusDefinitionBox = 40,
  CommandUndo = 42,
  CommandRedo = 43,
  CommandAbout = 44,
  CommandCascade = 45,
  CommandTileHorizontally = 46,
  CommandTileVertically = 47,
  CommandRebuild = 48,
  CommandSetNextStatement = 49,
  CommandRunResume = 50,
  CommandStepOver = 51,
  CommandStepInto = 52,
  CommandStepOut = 53,
  CommandSetBreakpoint = 54,

  kFirstEditorCommand = 32,
  kLastEditorCommand = 71,
  kFirstWindowListCommand = 72
};
