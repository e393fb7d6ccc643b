// The population string of a State (printPop, setFromString), the reading of
// an <Iteration> record and the two constructors built on them.
#include "state.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <iostream>
#include <string>

#include "data.h"
#include "tag_file_reader.h"
#include "text_error.h"
#include "text_items.h"

namespace {

std::size_t toIndex(int i)
{
    return static_cast<std::size_t>(i);
}

// The text strictly between a values line's first '>' and the next '<' (or
// the end of the line); empty when the line has no '>'.
std::string valuesText(const std::string& line)
{
    const std::size_t open = line.find('>');
    if (open == std::string::npos)
        return std::string();
    const std::size_t close = line.find('<', open + 1);
    return line.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
}

bool contains(const std::string& line, const char* tag)
{
    return line.find(tag) != std::string::npos;
}

// Puts the reader back where it was when the scope ends, also when the
// record is refused.
class ReaderRewind {
  public:
    ReaderRewind(TagFileReader* reader, long long position) : reader(reader), position(position) {}
    ~ReaderRewind()
    {
        reader->clearState();
        reader->moveTo(position);
    }
    ReaderRewind(const ReaderRewind&) = delete;
    ReaderRewind& operator=(const ReaderRewind&) = delete;

  private:
    TagFileReader* reader;
    long long position;
};

} // namespace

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
    const int n = static_cast<int>(data_->copyMatrix.size());
    std::vector<int> pops(toIndex(n), -1);
    std::vector<int> sizes;
    std::vector<std::vector<int>> lists;
    int current = -1;
    static const char* const separators = "(),";
    std::size_t prev = 0;
    std::size_t pos = text.find_first_of(separators);
    while (pos != std::string::npos) {
        const char at = text[prev];
        if (at == '(') {
            if (pos == 0)
                pos = text.find_first_of(separators, prev + 1);
            // The last separator opens nothing.
            if (pos == std::string::npos)
                break;
            lists.emplace_back();
            sizes.push_back(0);
            ++current;
        }
        if (at == '(' || at == ',') {
            const std::string name = text.substr(prev + 1, pos - prev - 1);
            if (current < 0) {
                std::cerr << "Individual " << name << " stands before the first population!" << std::endl;
                throw TextError("State creation error: name outside a population!");
            }
            const int row = data_->findRow(name);
            if (row < 0) {
                std::cerr << "Individual " << name << " not recognised!" << std::endl;
                std::cerr << "Options are: ";
                for (int i = 0; i < n; ++i)
                    std::cerr << data_->getName(i) << " ";
                std::cerr << std::endl;
                throw TextError("State creation error: name not found!");
            }
            if (pops[toIndex(row)] != -1) {
                std::cerr << "Individual " << name << " is listed twice in the state input string!"
                          << std::endl;
                throw TextError("State creation error: individual listed twice!");
            }
            pops[toIndex(row)] = current;
            sizes[toIndex(current)] += data_->getCount(row);
            lists[toIndex(current)].push_back(row);
        }
        prev = pos;
        pos = text.find_first_of(separators, pos + 1);
    }
    for (int i = 0; i < n; ++i) {
        if (pops[toIndex(i)] == -1) {
            std::cerr << "Error: Individual " << i << " named " << data_->getName(i)
                      << " not found in state input string." << std::endl;
            throw TextError("State creation error");
        }
    }
    applyPartition(std::move(pops), std::move(sizes), std::move(lists));
    // A complete state keeps its caches current; a state under construction
    // builds them in createParams.
    if (paramsReady_)
        rebuildPartitionCaches(false);
}

std::vector<double> State::parseTagValues(const std::string& line)
{
    const std::string text = valuesText(line);
    std::vector<double> values;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        std::size_t from = start;
        const std::size_t end = comma == std::string::npos ? text.size() : comma;
        while (from < end && std::isspace(static_cast<unsigned char>(text[from])))
            ++from;
        values.push_back(textitems::leadingDecimalValue(std::string_view(text).substr(from, end - from)));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return values;
}

std::string State::readIteration(TagFileReader* reader, bool readParams)
{
    if (reader == nullptr)
        throw TextError("readIteration: no reader!");
    std::string result;
    std::vector<double> newBeta;
    std::vector<double> newDelta;
    std::vector<double> newF;
    double newAlpha = alpha;
    bool haveBeta = false;
    bool haveAlpha = false;
    bool haveDelta = false;
    bool haveF = false;
    bool emptyDelta = false;
    bool emptyF = false;
    {
        const ReaderRewind rewind(reader, reader->position());
        while (true) {
            const std::string line = reader->readLine();
            if (contains(line, "<Pop>"))
                result = line;
            if (readParams) {
                if (contains(line, "<beta>")) {
                    newBeta = parseTagValues(line);
                    haveBeta = true;
                }
                if (contains(line, "<alpha>")) {
                    const std::vector<double> values = parseTagValues(line);
                    if (values.size() > 1)
                        throw TextError("Error: too many alphas specified!");
                    newAlpha = values[0];
                    haveAlpha = true;
                }
                if (contains(line, "<delta>")) {
                    newDelta = parseTagValues(line);
                    emptyDelta = valuesText(line).empty();
                    haveDelta = true;
                }
                if (contains(line, "<F>")) {
                    newF = parseTagValues(line);
                    emptyF = valuesText(line).empty();
                    haveF = true;
                }
            }
            if (contains(line, "</Iteration>") || !reader->good())
                break;
        }
    }
    if (!readParams)
        return result;

    // All values are checked before any field changes.
    if (haveAlpha && !(std::isfinite(newAlpha) && newAlpha > 0))
        throw TextError("Error: alpha in the record must be a finite number above 0!");
    const bool modelUsesF = betaModel_ == 3 || betaModel_ == 4 || betaModel_ == 6;
    if (modelUsesF && (haveF || haveDelta)) {
        if (!haveF || !haveDelta || emptyF || emptyDelta)
            throw TextError("Error: the record gives F or delta but not both!");
        if (betaModel_ != 3 && (newF.size() != 1 || newDelta.size() != 1))
            throw TextError("Error: the record holds the wrong number of F or delta values!");
        for (const double f : newF)
            if (!(f > 0 && f < 1))
                throw TextError("Error: F in the record must lie in (0,1)!");
        for (const double d : newDelta)
            if (!(d >= 0 && std::isfinite(d)))
                throw TextError("Error: delta in the record must be a finite number of at least 0!");
    }
    if (haveBeta)
        beta = std::move(newBeta);
    if (haveAlpha)
        alpha = newAlpha;
    if (haveDelta)
        delta = std::move(newDelta);
    if (haveF)
        F = std::move(newF);
    return result;
}

State State::StateFromText(const Data* data, const std::string& text, const std::vector<double>& hyperprior,
                           double alpha, int betaModel, bool isFile, double c, const Data* lengthData,
                           int dataType, int copymodel)
{
    State s = commonStart(data, hyperprior, betaModel, c, lengthData, dataType, copymodel);
    std::string popString;
    if (!isFile) {
        popString = text;
    } else {
        std::ifstream in(text);
        if (!in.good())
            throw TextError("Invalid file!");
        std::string line;
        bool found = false;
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
    s.createParams(alpha);
    return s;
}

State State::StateFromIteration(const Data* data, TagFileReader* reader,
                                const std::vector<double>& hyperprior, double alpha, int betaModel, double c,
                                bool readParams, const Data* lengthData, int dataType, int copymodel)
{
    State s = commonStart(data, hyperprior, betaModel, c, lengthData, dataType, copymodel);
    s.alpha = alpha;
    const std::string popString = s.readIteration(reader, readParams);
    s.setFromString(popString);
    if (readParams && betaModel == 3 && !s.delta.empty() &&
        (s.F.size() != s.popSize_.size() || s.delta.size() != s.popSize_.size()))
        throw TextError("Error: the record holds the wrong number of F or delta values!");
    s.createParams(s.alpha);
    return s;
}
