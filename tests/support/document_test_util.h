#pragma once
// Small helpers of the document tests: files in the working directory, the
// quiet reading of a document's copy data and a state installed by hand.
#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console_capture.h"
#include "document_util.h"
#include "input_data.h"
#include "run_model.h"
#include "state.h"
#include "text_test_support.h"

namespace documenttest {

using testsupport::testFile;

// A comma-separated matrix file with a "RECIPIENT" header row and names.
inline std::string matrixText(const std::vector<std::string>& names,
                              const std::vector<std::vector<double>>& rows)
{
    std::ostringstream out;
    out << "RECIPIENT";
    for (const std::string& name : names) {
        out << "," << name;
    }
    out << "\n";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        out << names[r];
        for (double v : rows[r]) {
            out << "," << v;
        }
        out << "\n";
    }
    return out.str();
}

using testsupport::countOf;
using testsupport::readText;
using testsupport::writeText;

// The population (index into popnames) whose members include row `row`;
// -1 when none does.
inline int populationOf(const InputData& doc, int row)
{
    for (std::size_t q = 0; q < doc.popnames.size(); ++q) {
        const std::vector<int> members = doc.getPopMembers(static_cast<int>(q), false);
        if (std::find(members.begin(), members.end(), row) != members.end()) {
            return static_cast<int>(q);
        }
    }
    return -1;
}

// Installs a state of the document's copy data read from `pops`, under the
// run model of the graphical program.
inline void installRunModelState(InputData& doc, const std::string& pops)
{
    using namespace runmodel;
    doc.state = std::make_unique<State>(
        State::StateFromText(doc.copyData.get(), pops, runHyperprior(kDefaultCFactor), kAlpha, kBetaModel,
                             false, kDefaultCFactor, nullptr, kDataType, kCopyModel));
}

// Reads the document's copy file with its progress lines swallowed; error
// lines stay on standard error, in the test log.
inline bool readCopyDataQuietly(InputData& doc)
{
    testsupport::ConsoleCapture quiet(testsupport::ConsoleCapture::Streams::outOnly);
    return doc.readCopyData();
}

} // namespace documenttest
