// The MCMC sample of the data set: generating it, reading its header and
// mean pairwise coincidence, and reading its traces.
#include "input_data.h"

#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <utility>

#include <wx/filename.h>

#include "atomic_file_writer.h"
#include "data.h"
#include "document_util.h"
#include "engine_drivers.h"
#include "file_lookup.h"
#include "mcmc_file.h"
#include "mcmc_sampler.h"
#include "mcmc_trace.h"
#include "mean_coincidence.h"
#include "progress.h"
#include "state.h"
#include "tag_file_reader.h"
#include "text_error.h"
#include "text_items.h"

namespace {

// The model of every run made by the program.
using runmodel::kAlpha;
using runmodel::kBetaModel;
using runmodel::kCopyModel;
using runmodel::kDataType;

} // namespace

void InputData::clearTraces()
{
    traceK.clear();
    traceAlpha.clear();
    traceBeta.clear();
    traceDelta.clear();
    traceF.clear();
}

bool InputData::generateMcmc(Progress& progress)
{
    if (!copyData) {
        return false;
    }
    const wxString path = filePath(Piece::sample);
    std::cout << "generating mcmc: " << textitems::pathText(path.utf8_string()) << std::endl;
    if (mcmcskip < 1) {
        std::cerr << "Invalid skip " << mcmcskip << ": one record is kept every skip steps, so it "
                  << "must be at least 1" << std::endl;
        return false;
    }
    if (mcmcrunlength < 1) {
        std::cerr << "Invalid run length " << mcmcrunlength << ": a run without sampling steps writes no "
                  << "record, so it must be at least 1" << std::endl;
        return false;
    }
    try {
        progress.update(0);
        // The run is set up first: that checks the c factor and the data, so
        // a run refused at its start has not touched the file it names.
        const std::vector<double> hyperprior = runHyperprior(inflation);
        McmcSampler sampler(copyData.get(),
                            State::StateRandom(copyData.get(), -1, hyperprior, kAlpha, kBetaModel, inflation,
                                               nullptr, kDataType, kCopyModel),
                            nullptr, kDataType, 0.0, false);

        // The sample is streamed into a temporary file beside the target and
        // takes the target's place only when the run has ended well and the
        // sample reads back: a run that fails, is cancelled or writes what
        // cannot be read leaves an earlier sample as it was.
        AtomicFileWriter writer;
        if (!fileguard::open(writer, path, fileguard::Write{this, Piece::sample}, "Error opening file!")) {
            return false;
        }
        std::ostream& file = writer.stream();
        // The data are named as a session names a file, from the sample's
        // own folder, so that the sample leads to them from any working
        // folder, and a copied folder's sample to the copy's data.
        const FileSource data = storedNameOf(dataFileOnShow(), folderOf(path));
        sampler.writeHeader(file, inflation, mcmcburnin, mcmcrunlength, mcmcskip, headerName(fileOf(data)));
        writeMcmcComment(file, "");

        // A cancel ends the run after the current step; the writer then
        // removes what was written.
        for (int i = 0; i < mcmcburnin; ++i) {
            sampler.run(i, 1, 1, nullptr, mcmcburnin);
            if (!progress.update(static_cast<int>(i * 100.0 / mcmcburnin * 0.5))) {
                return false;
            }
        }
        sampler.resetCounters();
        for (int j = 0; j < mcmcrunlength; ++j) {
            sampler.run(j, 1, mcmcskip, &file, mcmcrunlength);
            if (!progress.update(
                    static_cast<int>((static_cast<double>(j) / mcmcrunlength * 0.5 + 0.5) * 100.0))) {
                return false;
            }
        }
        sampler.writeFooter(file);
        if (!writer.finish()) {
            throw TextError("Error writing file " + path.utf8_string());
        }
        std::cout << "success!" << std::endl;

        // Read back before it replaces anything.
        std::cout << "reading MCMC data: " << path.utf8_string() << std::endl;
        std::optional<LoadedSample> sample;
        try {
            sample = loadSample(writer.writtenPath());
        } catch (const std::exception& e) {
            std::cerr << e.what() << std::endl;
            std::cout << "MCMC generation failed: the sample written cannot be read back, so "
                      << path.utf8_string() << " is kept as it was." << std::endl;
            return false;
        }
        if (!writer.commit()) {
            throw TextError("Error writing file " + path.utf8_string());
        }
        showSample(std::move(*sample), boxSource(Piece::sample, absolutePath(path)));
        std::cout << "success..." << std::endl;
        return true;
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return false;
    }
}

InputData::LoadedSample InputData::loadSample(const std::string& fileName)
{
    LoadedSample sample;
    // The header's run parameters are taken with the sample: a value the
    // header lacks keeps that of the sample on show, and a sample that is
    // refused leaves them all.
    McmcHeader& header = sample.header;
    header.inflation = inflation;
    header.burnin = mcmcburnin;
    header.mcmclength = mcmcrunlength;
    header.skip = mcmcskip;
    header.dataFileName = mcmcDataFileName.utf8_string();
    {
        TagFileReader reader(fileName);
        if (!readMcmcHeaderValues(reader, header).empty()) {
            std::cout << "Headers missing from output file." << std::endl;
        }
    }
    {
        TagFileReader reader(fileName);
        // While a session loads, the storage of the sample it let go of
        // serves for this one.
        MeanCoincidence mean(copyData.get(), &reader, true, spares_.take(copyData->copyMatrix.size()));
        sample.coincidence = mean.takeMeanX();
    }
    // The traces are read with the sample, scored with its header's c, so
    // that they are the sample's whatever happens to its file later. A
    // record the traces cannot score leaves them empty; the sample stays.
    try {
        TagFileReader reader(fileName);
        Traces& traces = sample.traces;
        forEachTracePoint(reader, copyData.get(), runHyperprior(header.inflation), kAlpha, kBetaModel,
                          header.inflation, nullptr, kDataType, kCopyModel,
                          [&traces](const McmcTracePoint& point) {
                              traces.K.push_back(point.K);
                              traces.alpha.push_back(point.alpha);
                              traces.beta.push_back(point.beta);
                              traces.delta.push_back(point.delta);
                              traces.F.push_back(point.F);
                          });
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        std::cout << "The MCMC traces cannot be read; the sample is shown without them." << std::endl;
        sample.traces = Traces{};
    }
    return sample;
}

void InputData::showSample(LoadedSample&& sample, const FileSource& source)
{
    const McmcHeader& header = sample.header;
    pairwiseCoincidence = std::move(sample.coincidence);
    inflation = header.inflation;
    mcmcburnin = header.burnin;
    mcmcrunlength = header.mcmclength;
    mcmcskip = header.skip;
    mcmcDataFileName = pathOfHeaderName(header.dataFileName);
    traceK = std::move(sample.traces.K);
    traceAlpha = std::move(sample.traces.alpha);
    traceBeta = std::move(sample.traces.beta);
    traceDelta = std::move(sample.traces.delta);
    traceF = std::move(sample.traces.F);
    mcmcSource = source;
    ++readCount;
}

bool InputData::readMcmcFile()
{
    if (!copyData) {
        return false;
    }
    const wxString path = pathToRead(Piece::sample);
    std::cout << "reading MCMC data: " << textitems::pathText(path.utf8_string()) << std::endl;
    try {
        LoadedSample sample = loadSample(toFileName(path));
        showSample(std::move(sample), boxSource(Piece::sample, absolutePath(path)));
        std::cout << "success..." << std::endl;
        return true;
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return false;
    }
}

wxString InputData::locateSampleData(const wxString& name, const wxString& sampleFolder) const
{
    return isSessionRelative(name) ? fileOfStoredName(name, sampleFolder) : locate(name);
}

wxString InputData::mcmcFileFolder() const
{
    return folderOf(filePath(Piece::sample));
}

wxString InputData::sampleOnShowFolder() const
{
    return mcmcSource ? folderOf(mcmcSource->read) : wxString();
}

wxString InputData::mcmcFileDataFileName() const
{
    // A file that is not there names no data file; the build that would
    // read it says so.
    const wxString path = filePath(Piece::sample);
    if (!wxFileName::FileExists(path)) {
        return wxString();
    }
    try {
        TagFileReader reader(toFileName(path));
        McmcHeader header;
        readMcmcHeaderValues(reader, header);
        return pathOfHeaderName(header.dataFileName);
    } catch (const std::exception&) {
        return wxString();
    }
}
