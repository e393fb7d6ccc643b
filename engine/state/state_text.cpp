// The population string of a State (printPop, setFromString), the reading of
// an <Iteration> record and the two constructors built on them.
#include "state.h"

#include <fstream>
#include <string>
#include <utility>

#include "data.h"
#include "file_identity.h"
#include "iteration_record.h"
#include "partition.h"
#include "text_error.h"

// Writes only the non-empty lists, each as a parenthesised, comma-separated list of names. For
// example, indinp_ = {{0,2},{},{1}} with names a, b, c gives <Pop>(a,c)(b)</Pop>.
void State::printPop(std::ostream& out) const
{
    out << "<Pop>";
    for (const std::vector<int>& list : indinp_) {
        if (list.empty())
            continue;
        out << "(";
        for (std::size_t k = 0; k < list.size(); ++k) {
            if (k > 0)
                out << ",";
            out << data_->getName(list[k]);
        }
        out << ")";
    }
    out << "</Pop>" << std::endl;
}

void State::setFromString(const std::string& text)
{
    // The text is parsed before applyPartition runs, so an exception from Partition::fromString
    // comes before the populations are replaced.
    Partition partition = Partition::fromString(*data_, text);
    applyPartition(std::move(partition.indPop), std::move(partition.popSize), std::move(partition.indinp));
    // A complete state keeps its caches current; a state under construction
    // builds them in createParams.
    if (paramsReady_)
        rebuildPartitionCaches(false);
}

std::vector<double> State::parseTagValues(const std::string& line)
{
    return IterationRecord::parseValues(line);
}

// Only the fields the record marks as present are overwritten; the others keep their current
// values.
void State::takeRecordValues(IterationRecord& record)
{
    // All values are checked before any field changes.
    record.check(betaModel_);
    if (record.haveBeta)
        beta = std::move(record.beta);
    if (record.haveAlpha)
        alpha = record.alpha;
    if (record.haveDelta)
        delta = std::move(record.delta);
    if (record.haveF)
        F = std::move(record.F);
}

State State::StateFromText(const Data* data, const std::string& text, const std::vector<double>& hyperprior,
                           double alpha, int betaModel, bool isFile, double c, const Data* lengthData,
                           int dataType, int copymodel)
{
    // When isFile is false, text is the population string itself; otherwise it is a path to a file
    // that holds that string.
    State s = commonStart(data, hyperprior, betaModel, c, lengthData, dataType, copymodel);
    std::string popString;
    if (!isFile) {
        popString = text;
    } else {
        requireOrdinaryFile(text);
        std::ifstream in(text);
        if (!in.good())
            throw TextError("Invalid file!");
        std::string line;
        bool found = false;
        // Every line is read, so when several lines contain '(' the last one is used.
        while (Data::getLineNoCR(in, line)) {
            if (line.find('(') != std::string::npos) {
                popString = line;
                found = true;
            }
        }
        if (!found)
            throw TextError("Population tag not found!");
    }
    s.setFromString(popString);
    // createParams runs after setFromString because paramsReady_ is still unset during
    // construction, so the partition caches are built here.
    s.createParams(alpha);
    return s;
}

State State::StateFromIteration(const Data* data, TagFileReader* reader,
                                const std::vector<double>& hyperprior, double alpha, int betaModel, double c,
                                bool readParams, const Data* lengthData, int dataType, int copymodel)
{
    State s = commonStart(data, hyperprior, betaModel, c, lengthData, dataType, copymodel);
    // Alpha is set before the record is read, so the record's alpha replaces it only when the
    // record holds one.
    s.alpha = alpha;
    IterationRecord record = IterationRecord::read(reader, readParams);
    if (readParams)
        s.takeRecordValues(record);
    Partition partition = Partition::fromRecord(*data, record);
    s.applyPartition(std::move(partition.indPop), std::move(partition.popSize), std::move(partition.indinp));
    // Under beta model 3 with delta values, F and delta need one entry per population; for
    // example, three populations need three of each.
    if (readParams && betaModel == 3 && !s.delta.empty() &&
        (s.F.size() != s.popSize_.size() || s.delta.size() != s.popSize_.size()))
        throw TextError("Error: the record holds the wrong number of F or delta values!");
    s.createParams(s.alpha);
    return s;
}
