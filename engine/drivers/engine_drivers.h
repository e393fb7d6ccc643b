#pragma once
// Free functions that run a whole engine task: build the start of a
// population tree, complete a hyperprior vector, compare data file names and
// run a whole MCMC. The file readers offered beside them live with their
// formats and are reached through this header too: readMcmcHeader in
// mcmc_file.h, loadTreeFile in tree_file.h.
//
// Failures are thrown as TextError (reader and parser errors pass out with
// their own texts); none of these functions ends the process.
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "mcmc_file.h"
#include "mcmc_sampler.h"
#include "tree_builder.h"
#include "tree_file.h"

class Data;
class State;

// Chooses or improves the start state of a population tree and returns a
// builder over it, ready for its merge run.
//
// fromFile: the start is the highest-posterior record of mcmcFile
// (InfExtract2, with the record's own parameters); otherwise `start` (taken
// over; required) and the file is not opened. Tree types:
//   1 ("Observed")        the start as it is;
//   2 ("Merge Climb")     greedy merges (a builder's greedy merge run) from
//                         the start; the result starts a fresh builder;
//   3 ("Full Hill Climb") climbSteps sampler steps from the start: random
//                         steps from a file's state (split-merge moves off
//                         with noSplitMerge), greedy steps from a given one.
// An invalid tree type throws "Invalid tree type (-T option): <type>" (from
// a file) or "Invalid tree type (-t option)." after printing it on standard
// error; a failure during a climb prints its text on standard output and is
// thrown again. betaModel is truncated to an integer; reference is handed on
// to the best-state search as its length data and to the sampler.
TreeBuilder buildTree(int treeType, const Data* data, const std::string& mcmcFile, int maxMerges,
                      int climbSteps, double c, double betaModel, const std::vector<double>& hyperprior,
                      int dataType, int copymodel, std::unique_ptr<State> start, const State* reference,
                      bool fromFile, bool noSplitMerge, int heightMode, bool verbose);

// Completes `params` in place with the defaults of the beta model and data
// type (values already present are kept) and returns a copy. Beta models 5
// and 6 append the matrix of matrixFile divided by c; a file that cannot be
// read throws "Error in betamodel creation:" followed by its message (also
// printed on standard error).
std::vector<double> makeBetaModelParameters(int betaModel, int dataType, double c,
                                            std::vector<double>& params, const std::string& matrixFile,
                                            int skipLines, bool hasHeaderRow, bool hasNameColumn);

// 1 when a or b is empty, 0 when they are equal byte for byte, -1 otherwise.
int compareDataFileNames(const std::string& a, const std::string& b);

// A whole MCMC run written to out: header, comment line, burn-in (no
// records), then mcmclength sampling steps with a record every skip steps and
// a last record numbered mcmclength when it is a multiple of skip. No closing
// line. `state` is taken over. A skip below 1 is refused before anything is
// written. Failures print "Error in GlobalRunMCMC:" and the text on standard
// error and are thrown again.
McmcSampler GlobalRunMCMC(const Data* data, std::unique_ptr<State> state, std::ostream& out, int burnin,
                          int mcmclength, int skip, const std::string& comment, int dataType,
                          const State* reference, double x, bool noSplitMerge, bool verbose);
