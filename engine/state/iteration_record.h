#pragma once
// One "<Iteration>" record of an MCMC file as its readers take it: the
// population line and the model parameters, read without building a State.
// State::StateFromIteration reads its record through it; the summaries and
// the traces, which need only the partition and the scalars, read records
// through it directly.
#include <string>
#include <vector>

class TagFileReader;

struct IterationRecord {
    // Reads the lines from the reader's position up to the first line holding
    // "</Iteration>" (or up to the end of the file) and puts the reader back
    // where it was, also when it throws. The last line of each kind counts.
    // The "<Pop>" and "<K>" lines are always taken.
    // With readParams the values of the "<beta>", "<alpha>", "<delta>" and
    // "<F>" lines are taken too; an "<alpha>" line of more than one value is
    // refused ("Error: too many alphas specified!"). A missing reader is
    // refused ("readIteration: no reader!").
    static IterationRecord read(TagFileReader* reader, bool readParams);

    // Numbers of one values line "<tag>1,2,3</tag>" (one 0.0 for an empty
    // list; unreadable numbers become 0.0).
    static std::vector<double> parseValues(const std::string& line);

    // Refuses, as a state of beta model betaModel does before it takes the
    // values, an alpha that is not a finite number above 0 and, under beta
    // models 3, 4 and 6, F without delta (or the reverse), an empty list,
    // more than one value outside model 3, an F outside (0,1) and a delta
    // that is negative or not finite.
    void check(int betaModel) const;

    std::string popLine; // the "<Pop>" line, unescaped; empty without one
    bool haveK = false;
    std::string kText; // the text of the "<K>" line between its tags
    bool haveBeta = false;
    bool haveAlpha = false;
    bool haveDelta = false;
    bool haveF = false;
    bool emptyDelta = false; // the line holds no text between its tags
    bool emptyF = false;
    std::vector<double> beta;
    double alpha = 0.0;
    std::vector<double> delta;
    std::vector<double> F;
};
