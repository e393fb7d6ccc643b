#pragma once
// Texts read from files (data row names, session values, MCMC headers, error
// reports that quote them) become wxStrings here and nowhere else. A file may
// hold any bytes: a text that is valid UTF-8 is taken as it is, anything else
// byte by byte as Latin-1, so that no name comes out empty or merged with
// another, and every text the program writes back with utf8_string() is valid
// UTF-8. The engine keeps and compares the bytes themselves.
#include <string>

#include <wx/string.h>

// Whether `bytes` is well-formed UTF-8: no overlong form, no surrogate
// (U+D800..U+DFFF), nothing above U+10FFFF and no sequence cut short.
bool isUtf8Text(const std::string& bytes);

// `bytes` as text: decoded as UTF-8 when the whole of it is valid UTF-8,
// otherwise each byte as its own character U+0000..U+00FF (Latin-1).
wxString fromFileText(const std::string& bytes);
