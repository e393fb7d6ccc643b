#pragma once
// The plots' CSV exports, with their reader.
//
// Trace file: a header line "Iteration,K,alpha,beta,delta,F", followed by
// ",K2,alpha2,beta2,delta2,F2" when the second data set has traces; then
// one line per sample of the longer of the two data sets' K traces (the
// trace plot's span): the sample index, the first data set's K, alpha,
// beta, delta and F values and, with the second data set, its five values;
// a trace without an entry for the sample gives an empty field. Every line
// has as many fields as the header.
//
// PCA file: "Label," and the component names; "Eigenvalue," and the
// eigenvalues; then one line per individual: its name and its value in
// every component, in component order. Names are written as they are,
// without quoting.
//
// Numbers are written as printf's "%.6g" writes them (the default notation
// of a C++ stream): 3 as 3, 0.25 as 0.25, 12.345678 as 12.3457, 1e-07 and
// 1.23457e+06 in exponent notation. Fields are separated by ',' and lines
// end in '\n'.
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include <wx/string.h>

#include "file_bytes.h"

// The five traces of one data set, one value per MCMC sample.
struct TraceColumns {
    const std::vector<double>& k;
    const std::vector<double>& alpha;
    const std::vector<double>& beta;
    const std::vector<double>& delta;
    const std::vector<double>& f;
};

// A number as "%.6g" writes it.
std::string csvNumber(double value);

// Writes the trace file of `first` and, when not null, `second`; `first`
// may be empty, when only the second data set has traces.
void writeTraceCsv(std::ostream& out, const TraceColumns& first, const TraceColumns* second);

// Writes the PCA file. names[i] names individual i; an individual without a
// name gets an empty one. Component j is components[j]; a component without
// an entry for an individual gets an empty field.
void writePcaCsv(std::ostream& out, const std::vector<std::string>& componentNames,
                 const std::vector<double>& eigenvalues, const std::vector<std::vector<double>>& components,
                 const std::vector<std::string>& names);

// Creates (or replaces) the file at `path` with what `write` writes: the
// text is made in memory, then written through a temporary file beside the
// target and a rename, so a file that cannot be written is left as it was.
// A failure is reported in one line on standard error, which is also the
// outcome's failure; a file in use is not replaced (file_bytes.h), and the
// guard has told why. Written when the whole file was written.
ExportOutcome writeCsvFile(const wxString& path, const std::function<void(std::ostream&)>& write);

// The fields of every line of a CSV file, split at every ','.
std::vector<std::vector<std::string>> readCsvRows(std::istream& in);
