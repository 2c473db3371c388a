#pragma once

// Before the application object exists: the font configuration is read as
// the toolkit would have fontconfig read it, without the pass over the
// configuration templates that fontconfig makes only to list them (none of
// them takes effect unless the configuration includes it). Where the
// configuration cannot be read, nothing is done, and the toolkit's own
// initialisation reads it with fontconfig's fallbacks and warnings as ever.
void loadFontConfiguration();
