// The file manager's actions: reading data, generating or reading an MCMC
// sample, reading, generating and writing the population tree, and the two
// help texts. Each action reports how it ended on the status line; the
// error text itself went to standard error from the document. An action
// that throws ends with its failure status after the error box.
#include <iostream>
#include <string>
#include <tuple>
#include <vector>

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include "data.h"
#include "data_window.h"
#include "data_window_rules.h"
#include "document_util.h"
#include "handler_guard.h"
#include "input_data.h"

using namespace filemanager;

std::optional<int> DataWindow::wholeNumberIn(wxTextCtrl* box, const std::string& caption, int inForce)
{
    const std::optional<int> value = leadingInt(box->GetValue());
    if (!value) {
        std::cerr << noNumberLine(caption, box->GetValue()) << std::endl;
        box->ChangeValue(intText(inForce));
    }
    return value;
}

std::optional<double> DataWindow::numberIn(wxTextCtrl* box, const std::string& caption, double inForce)
{
    const std::optional<double> value = leadingNumber(box->GetValue());
    if (!value) {
        std::cerr << noNumberLine(caption, box->GetValue()) << std::endl;
        box->ChangeValue(numberText(inForce));
    }
    return value;
}

void DataWindow::onReadData(wxCommandEvent&)
{
    const bool finished = runGuarded(this, [this] {
        InputData& d = *inputData;
        d.copyxhead = xLabelsCheck->GetValue();
        d.copyyhead = yLabelsCheck->GetValue();
        const std::optional<int> skipLines = wholeNumberIn(skipLinesText, "Skip lines:", d.copyskip);
        if (!skipLines) {
            setStatus(kStatusDataFailure);
            return;
        }
        d.copyskip = *skipLines;
        if (!d.readCopyData()) {
            setStatus(kStatusDataFailure);
            return;
        }
        setStatus(kStatusDataSuccess);
        showDocumentNames();
        // The c factor is shown, not stored: it reaches the document with
        // the next sample run.
        const double c = d.copyData->cFactor;
        if (c > 0.0) {
            cText->ChangeValue(sixDecimalsText(c));
        } else {
            askUser(cFactorWarning(), kCFactorCaption, wxOK | wxCENTRE, nullptr);
        }
        afterLoad(ViewMode::Raw);
        if (mainWindow) {
            mainWindow->dataSetRead(this);
        }
    });
    if (!finished) {
        setStatus(kStatusDataFailure);
    }
    refreshMainWindow();
}

void DataWindow::onGenerateMcmc(wxCommandEvent&)
{
    // The run settings describe the sample on show: they are those of the
    // new sample once it is read back, and a run that is refused, fails or
    // is cancelled puts back what they were before it.
    InputData& d = *inputData;
    const auto runSettings = [&d] {
        return std::tie(d.mcmcburnin, d.mcmcrunlength, d.mcmcskip, d.inflation);
    };
    const std::tuple<int, int, int, double> before = runSettings();
    bool sampled = false;
    const bool finished = runGuarded(this, [this, &d, &sampled] {
        // Refused before anything is run when its file may not be replaced,
        // or its header cannot name the data file.
        if (!d.mayReplaceFile(InputData::Piece::sample) ||
            refusesUnstorableNames(d.unstorableHeaderNames(InputData::Header::newSample), "an MCMC file")) {
            setStatus(kStatusSampleFailure);
            return;
        }
        // The run takes the values in the boxes; a box that holds no number
        // keeps the value in force and runs nothing.
        const std::optional<int> burnin = wholeNumberIn(burninText, "Burnin:", d.mcmcburnin);
        const std::optional<int> runLength = wholeNumberIn(runtimeText, "Runtime:", d.mcmcrunlength);
        const std::optional<int> skip = wholeNumberIn(skipText, "Skip:", d.mcmcskip);
        const std::optional<double> c = numberIn(cText, "Inflation 'c':", d.inflation);
        d.mcmcburnin = burnin.value_or(d.mcmcburnin);
        d.mcmcrunlength = runLength.value_or(d.mcmcrunlength);
        d.mcmcskip = skip.value_or(d.mcmcskip);
        d.inflation = c.value_or(d.inflation);
        if (!burnin || !runLength || !skip || !c) {
            setStatus(kStatusSampleFailure);
            return;
        }
        if (!sampleParametersRunnable(d.mcmcburnin, d.mcmcrunlength, d.mcmcskip)) {
            std::cerr << kSampleParametersRefused << std::endl;
            setStatus(kStatusSampleFailure);
            return;
        }
        // The run reads its sample back and shows it; a run that is
        // cancelled, fails or writes what cannot be read back shows nothing
        // new and replaces no file.
        if (!runSample(d, this)) {
            setStatus(kStatusSampleFailure);
            return;
        }
        sampled = true;
        afterLoad(ViewMode::Coincidence);
        setStatus(kStatusSampleSuccess);
    });
    if (!sampled) {
        runSettings() = before;
    }
    if (!finished) {
        setStatus(kStatusSampleFailure);
    }
}

void DataWindow::onReadMcmc(wxCommandEvent&)
{
    const bool finished = runGuarded(this, [this] {
        InputData& d = *inputData;
        if (!d.readMcmcFile()) {
            setStatus(kStatusMcmcFailure);
            return;
        }
        showDocumentNames();
        cText->ChangeValue(numberText(d.inflation));
        skipText->ChangeValue(intText(d.mcmcskip));
        runtimeText->ChangeValue(intText(d.mcmcrunlength));
        burninText->ChangeValue(intText(d.mcmcburnin));
        afterLoad(ViewMode::Coincidence);
        setStatus(kStatusMcmcSuccess);
    });
    if (!finished) {
        setStatus(kStatusMcmcFailure);
    }
}

void DataWindow::onMcmcHelp(wxCommandEvent&)
{
    askUser(mcmcHelpText(), kMcmcHelpCaption, wxOK | wxCENTRE, nullptr);
}

void DataWindow::onHelp(wxCommandEvent&)
{
    showHelp(kInputHelpText, kInputHelpCaption, wxOK, nullptr);
}

void DataWindow::onDataFormatHelp(wxCommandEvent&)
{
    askUser(kDataFormatHelpText, kInputHelpCaption, wxOK | wxCENTRE, nullptr);
}

bool DataWindow::checkMcmcDataConsistency()
{
    return checkMcmcDataConsistency(inputData->mcmcDataFileName, inputData->sampleOnShowFolder());
}

bool DataWindow::checkMcmcDataConsistency(const wxString& sampleDataFile, const wxString& sampleFolder)
{
    const InputData& d = *inputData;
    const std::string loaded = d.copyData ? d.copyData->fileName : std::string();
    // The sample's data file is looked for as its run named it: from the
    // sample's folder, or, for a name an older run wrote, as the session's
    // files are, so that data found beside a session are those its sample
    // was run on.
    const ConsistencyQuestion question =
        consistencyQuestion(toFileName(d.locateSampleData(sampleDataFile, sampleFolder)), loaded);
    if (!question.ask) {
        return true;
    }
    return askUser(question.message, kConsistencyCaption, wxOK | wxCANCEL, this) == wxOK;
}

bool DataWindow::refusesUnstorableNames(const std::vector<std::string>& names, const std::string& file)
{
    if (names.empty()) {
        return false;
    }
    askUser(wxString::FromUTF8(unstorableNamesMessage(names, file)), kUnstorableNameCaption,
            wxOK | wxICON_ERROR | wxCENTRE, this);
    return true;
}

void DataWindow::onReadTree(wxCommandEvent&)
{
    const bool finished = runGuarded(this, [this] {
        if (!checkMcmcDataConsistency()) {
            setStatus(kStatusTreeReadCancelled);
            return;
        }
        if (!inputData->readTreeFile()) {
            setStatus(kStatusTreeReadFailure);
            return;
        }
        showDocumentNames();
        afterLoad(ViewMode::Aggregated);
        setStatus(kStatusTreeReadSuccess);
    });
    if (!finished) {
        setStatus(kStatusTreeReadFailure);
    }
}

void DataWindow::onGenerateTree(wxCommandEvent&)
{
    const bool finished = runGuarded(this, [this] {
        // The tree is built from the file the box names, whatever sample is
        // on show: the question is about that file's data.
        InputData& d = *inputData;
        if (!d.mayReplaceFile(InputData::Piece::tree) ||
            refusesUnstorableNames(d.unstorableHeaderNames(InputData::Header::newTree), "a tree file")) {
            setStatus(kStatusTreeGenerationFailure);
            return;
        }
        if (!checkMcmcDataConsistency(d.mcmcFileDataFileName(), d.mcmcFileFolder())) {
            setStatus(kStatusTreeGenerationCancelled);
            return;
        }
        // Stored whatever the outcome; a box that holds no number keeps the
        // value in force and builds nothing.
        d.treetype = treeTypeFromChoice(treeTypeCombo->GetValue());
        const std::optional<int> steps =
            wholeNumberIn(hillClimbText, "Hill climbing Iterations:", d.treehillclimbsteps);
        const std::optional<int> testMax =
            wholeNumberIn(maxStatesText, "Max states per merge:", d.treetestmax);
        d.treehillclimbsteps = steps.value_or(d.treehillclimbsteps);
        d.treetestmax = testMax.value_or(d.treetestmax);
        if (!steps || !testMax) {
            setStatus(kStatusTreeGenerationFailure);
            return;
        }
        if (!runTreeBuild(d, this)) {
            setStatus(kStatusTreeGenerationFailure);
            return;
        }
        afterLoad(ViewMode::Aggregated);
        setStatus(kStatusTreeGenerationSuccess);
    });
    if (!finished) {
        setStatus(kStatusTreeGenerationFailure);
    }
}

void DataWindow::onWriteTree(wxCommandEvent&)
{
    const bool finished = runGuarded(this, [this] {
        if (refusesUnstorableNames(inputData->unstorableHeaderNames(InputData::Header::treeOnShow),
                                   "a tree file")) {
            setStatus(kStatusTreeWriteFailure);
            return;
        }
        setStatus(inputData->writeTreeFile() ? kStatusTreeWriteSuccess : kStatusTreeWriteFailure);
    });
    if (!finished) {
        setStatus(kStatusTreeWriteFailure);
    }
}
