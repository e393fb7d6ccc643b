#pragma once
// The example session of the repository: from the example data
// (examples/example_matrix.csv with its super-individual file) an MCMC
// sample of 100 records and a tree built from it, and a session file that
// names all four and shows the tree beside the heat map. Every path inside
// is relative to the repository root, so a clone anywhere opens it with
//
//     build/gui/app/karvgui -f examples/example_session.xml
//
// started in the repository root. The files are the same on every run: the
// random generator has a fixed seed and the log-gamma kernels run their
// portable copies.
#include <string>

namespace examples {

// Folder and names of the example files, relative to the repository root.
constexpr const char* kFolder = "examples";
constexpr const char* kMatrix = "example_matrix.csv";
constexpr const char* kSuper = "example_super.txt";
constexpr const char* kMcmc = "example_mcmc.xml";
constexpr const char* kTree = "example_tree.xml";
constexpr const char* kSession = "example_session.xml";

// Writes the sample, the tree and the session file into `folder` (relative
// to the working directory, which must be the repository root for the
// committed files), reading the data from there. Needs a running toolkit.
// Throws TextError when a step fails; a write refused over a file in use (an
// output that leads to an input) shows no box, only its line on standard
// error.
void writeExampleFiles(const std::string& folder = kFolder);

} // namespace examples
