#pragma once
// The run model: the layout of the hyperprior vector that every State is
// built with, the model and prior every run of the program uses, and the
// default settings of a run. Everything that reads a hyperprior slot or
// starts a run with the defaults takes the names from here.
#include <cstddef>
#include <vector>

namespace runmodel {

// ---- Hyperprior layout ------------------------------------------------------
//
// The hyperprior vector is read in up to three blocks (State::createParams):
//
// 1. The head block, at the front, by beta model:
//    - 3, 4 and 6: the four slots below. A positive F or delta slot is the
//      shape of the Gamma prior the parameter is drawn from, with its scale
//      in the matching scale slot; a negative one fixes the parameter at its
//      absolute value (and its scale is not read); 0 is refused.
//    - 1, 2 and 5: kBetaValue, the beta value (its absolute value is used).
//    - 5 and 6 also hold the N x N prior copy matrix row by row, from slot 0
//      under beta model 5 and from slot kHeadSize (after the head) under 6.
// 2. The chunk-length block (data types 1 and 2), kLengthBlockSize entries:
//    the shapes of the kLengthParams chunk-length parameters, in the order of
//    State::lengthParams, then their scales (parameter p: shape p, scale
//    kLengthParams + p). It is the last block, or the one in front of the
//    total-chunks block when that is there.
// 3. The total-chunks block (data types 2, 3 and 4), kTotalBlockSize entries,
//    always last: the shapes of the kTotalParams total-chunks parameters, in
//    the order of State::meanmuParams, then their scales (parameter p: shape
//    p, scale kTotalParams + p).
// The slots of a tail block are counted from the start of that block.

// Head block of beta models 3, 4 and 6.
constexpr std::size_t kFShape = 0;     // shape of F's prior, or -F for a fixed F
constexpr std::size_t kDeltaShape = 1; // shape of delta's prior, or -delta for a fixed delta
constexpr std::size_t kFScale = 2;     // scale of F's prior
constexpr std::size_t kDeltaScale = 3; // scale of delta's prior
constexpr std::size_t kHeadSize = 4;   // slots of the head block

// Head slot of beta models 1, 2 and 5.
constexpr std::size_t kBetaValue = 0;

// The tail blocks.
constexpr std::size_t kLengthParams = 4; // chunk-length parameters
constexpr std::size_t kLengthBlockSize = 2 * kLengthParams;
constexpr std::size_t kTotalParams = 3; // total-chunks parameters
constexpr std::size_t kTotalBlockSize = 2 * kTotalParams;

// ---- Prior values -----------------------------------------------------------
//
// The values makeBetaModelParameters fills in where a vector has none.
constexpr double kDefaultShape = 2.0;  // every Gamma shape
constexpr double kDefaultScale = 0.01; // every Gamma scale
// Beta model 2's beta value.
constexpr double kDefaultBetaValue = 1.0;
// Every head slot under beta model 3: F and delta fixed at 0.001.
constexpr double kDefaultFixedValue = -0.001;

// The default head block of beta models 4 and 6: shapes kDefaultShape and
// scales kDefaultScale. It is the whole hyperprior of the program's runs
// (kBetaModel over copy counts only), what makeBetaModelParameters makes of an
// empty vector for them.
inline std::vector<double> defaultHyperprior()
{
    std::vector<double> h(kHeadSize);
    h[kFShape] = kDefaultShape;
    h[kDeltaShape] = kDefaultShape;
    h[kFScale] = kDefaultScale;
    h[kDeltaScale] = kDefaultScale;
    return h;
}

// ---- The model of the program's runs ----------------------------------------

constexpr int kBetaModel = 4;  // one F and one delta shared by every population
constexpr int kDataType = -1;  // copy counts only
constexpr int kCopyModel = 1;  // copy model of every state
constexpr double kAlpha = 1.0; // concentration of the partition prior

// ---- Tree types -------------------------------------------------------------

constexpr int kTreeObserved = 1;      // "Observed": the best state of the sample as it is
constexpr int kTreeMergeClimb = 2;    // "Merge Climb": greedy merges from it
constexpr int kTreeFullHillClimb = 3; // "Full Hill Climb": sampler steps from it

// ---- Default settings of a run ----------------------------------------------

constexpr int kDefaultBurnin = 10000;         // burn-in steps of a sample
constexpr int kDefaultRunLength = 10000;      // sampling steps of a sample
constexpr int kDefaultSkip = 100;             // one record every kDefaultSkip sampling steps
constexpr double kDefaultCFactor = 1.0;       // c factor ("inflation") of a run
constexpr int kDefaultTreeTestMax = 10000;    // candidate states tried per merge of a tree build
constexpr int kDefaultHillClimbSteps = 10000; // climbing steps of a tree build
constexpr int kDefaultTreeType = kTreeFullHillClimb;

} // namespace runmodel
