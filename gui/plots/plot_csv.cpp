/*
 * Writes the trace and PCA tables as comma-separated text with every number formatted by
 * csvNumber, saves a finished table to disk in one piece, and splits such text back into fields.
 * writeCsvFile runs its writer into memory first, so writeTraceCsv or writePcaCsv can be passed in
 * as that writer.
 */
#include "plot_csv.h"

#include <charconv>
#include <cstdio>
#include <istream>
#include <ostream>
#include <sstream>

#include "file_bytes.h"
#include "trace_geometry.h"

namespace {

// Entry i of each trace; a trace without one gets an empty field.
void writeTraceFields(std::ostream& out, const TraceColumns& traces, std::size_t i)
{
    // The fixed order K, alpha, beta, delta, F matches the header columns; each field writes its
    // comma first, so the row's leading index needs none.
    for (const std::vector<double>* trace :
         {&traces.k, &traces.alpha, &traces.beta, &traces.delta, &traces.f}) {
        out << ',';
        if (i < trace->size()) {
            out << csvNumber((*trace)[i]);
        }
    }
}

} // namespace

std::string csvNumber(double value)
{
    // to_chars with a precision is specified as printf's "%.*g" in the C
    // locale, without its cost of parsing a format.
    char buffer[64];
    const std::to_chars_result r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    // r.ptr marks the end of the characters written; 64 bytes comfortably hold any six-digit
    // general form such as -1.23457e-308.
    return std::string(buffer, r.ptr);
}

void writeTraceCsv(std::ostream& out, const TraceColumns& first, const TraceColumns* second)
{
    out << "Iteration,K,alpha,beta,delta,F";
    if (second != nullptr) {
        out << ",K2,alpha2,beta2,delta2,F2";
    }
    out << '\n';
    // As many lines as the plot spans samples.
    const std::vector<double> none;
    // A null second set counts as an empty one, so a first set of 3 samples and a second of 5 give
    // 5 lines, the first set's fields empty from index 3.
    const std::size_t n = traceSpan(first.k, second != nullptr ? second->k : none);
    for (std::size_t i = 0; i < n; ++i) {
        out << i;
        writeTraceFields(out, first, i);
        if (second != nullptr) {
            writeTraceFields(out, *second, i);
        }
        out << '\n';
    }
}

void writePcaCsv(std::ostream& out, const std::vector<std::string>& componentNames,
                 const std::vector<double>& eigenvalues, const std::vector<std::vector<double>>& components,
                 const std::vector<std::string>& names)
{
    const std::size_t n = components.size();
    out << "Label";
    // A missing name still writes its comma, so the header keeps one field per component.
    for (std::size_t j = 0; j < n; ++j) {
        out << ',' << (j < componentNames.size() ? componentNames[j] : std::string());
    }
    out << '\n';
    out << "Eigenvalue";
    for (std::size_t j = 0; j < n; ++j) {
        out << ',';
        if (j < eigenvalues.size()) {
            out << csvNumber(eigenvalues[j]);
        }
    }
    out << '\n';
    std::string line;
    for (std::size_t i = 0; i < n; ++i) {
        line = i < names.size() ? names[i] : std::string();
        for (const std::vector<double>& component : components) {
            line += ',';
            if (i < component.size()) {
                line += csvNumber(component[i]);
            }
        }
        line += '\n';
        out << line;
    }
}

ExportOutcome writeCsvFile(const wxString& path, const std::function<void(std::ostream&)>& write)
{
    // The table is made whole before the file is touched.
    std::ostringstream text;
    write(text);
    const std::string bytes = text.str();
    // Refused yields a default outcome, not marked written, with no message added here because the
    // guard has already reported why.
    switch (writeFileBytes(path, bytes.data(), bytes.size())) {
    case FileBytesWrite::Written: {
        ExportOutcome outcome;
        outcome.written = true;
        return outcome;
    }
    case FileBytesWrite::Refused:
        return ExportOutcome{};
    case FileBytesWrite::NotOpened:
        return exportFailure("Could not open the CSV file " + path.utf8_string() + " for writing");
    // Every other result is reported as a failed write.
    default:
        return exportFailure("Could not write the CSV file " + path.utf8_string());
    }
}

std::vector<std::vector<std::string>> readCsvRows(std::istream& in)
{
    std::vector<std::vector<std::string>> rows;
    std::string line;
    // getline drops each '\n' but keeps a '\r'; quotes get no special treatment, and an empty line
    // yields a single empty field.
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (;;) {
            const std::size_t comma = line.find(',', start);
            // A trailing comma yields a final empty field, so "a,b," splits into a, b and an empty
            // field.
            if (comma == std::string::npos) {
                fields.push_back(line.substr(start));
                break;
            }
            fields.push_back(line.substr(start, comma - start));
            start = comma + 1;
        }
        rows.push_back(std::move(fields));
    }
    return rows;
}
