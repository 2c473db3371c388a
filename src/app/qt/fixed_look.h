#pragma once
// The window looks and behaves the same whatever the desktop or the user's
// environment ask of the toolkit: one style, one palette, one direction.

// Before the application object exists, and before any other start-up setting
// (which may set toolkit variables of its own):
// - the toolkit reads no desktop theme: no palette, fonts, style, double-click
//   time or key bindings from the desktop's configuration;
// - every toolkit variable of the environment (QT_...) is removed but those that
//   reach the screen, the input method and the desktop's text size, and the few
//   that only steer diagnostic messages; RESOURCE_NAME, which renames the
//   window's class, goes too.
void keepLookFromEnvironment();

// After the application object exists: the Fusion style with its own palette,
// and left-to-right layout, whatever the language.
void fixLook();
