#pragma once
// Texts read from files (data row names, session values, MCMC headers, error
// reports that quote them) become wxStrings here and nowhere else, by the
// engine's rule for the text of files (file_text_rules.h): a text that is
// valid UTF-8 is taken as it is, anything else byte by byte as Latin-1, so
// that no name comes out empty or merged with another, and every text the
// program writes back with utf8_string() is valid UTF-8. The engine stores
// names decoded by the same rule when it reads the data.
#include <string>

#include <wx/string.h>

#include "file_text_rules.h"

// `bytes` as text: decoded as UTF-8 when the whole of it is valid UTF-8,
// otherwise each byte as its own character U+0000..U+00FF (Latin-1).
wxString fromFileText(const std::string& bytes);
