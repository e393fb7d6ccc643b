// The file manager's file choosers and file-name boxes. Names are only
// stored here, in the document or in the session file's name; nothing is
// read or written.
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/textctrl.h>

#include "data_window.h"
#include "document_util.h"
#include "file_name_box_edit.h"
#include "input_data.h"

namespace {

const char* const kAnyFile = "*.*";

} // namespace

wxString DataWindow::sessionFolderOf(const wxFileName& file)
{
    // "." is the working folder, where a bare name lies anyway.
    const wxString folder = file.GetPath(wxPATH_GET_VOLUME);
    return folder == "." ? wxString() : folder;
}

bool DataWindow::chooseFile(const wxString& title, wxString& dir, wxString& name, long style, wxTextCtrl* box)
{
    wxFileDialog dialog(this, title, dir, name, kAnyFile, style);
    if (dialog.ShowModal() != wxID_OK) {
        return false;
    }
    // From the whole path: a typed name with a folder of its own (absolute,
    // or relative to the folder on show) keeps that folder.
    const wxFileName chosen(dialog.GetPath());
    dir = chosen.GetPath();
    name = chosen.GetFullName();
    // Not through the box's handler: the dialog's folder and name stand.
    box->ChangeValue(fileNameBoxText(name));
    return true;
}

void DataWindow::onChangeSettingsFile(wxCommandEvent&)
{
    wxFileDialog dialog(this, "Select metadata file", settingsFile->GetPath(wxPATH_GET_VOLUME),
                        settingsFile->GetFullName(), kAnyFile, wxFD_SAVE);
    if (dialog.ShowModal() != wxID_OK) {
        return;
    }
    *settingsFile = wxFileName(dialog.GetPath());
    settleSessionBox();
    shareSessionFile();
}

void DataWindow::settleSessionBox()
{
    settingsFolder_ = sessionFolderOf(*settingsFile);
    settingsName_ = settingsFile->GetFullName();
    // Not through the box's handler: the folder and name just taken stand.
    const wxString text = fileNameBoxText(settingsName_);
    if (settingsFileText->GetValue() != text) {
        settingsFileText->ChangeValue(text);
    }
}

void DataWindow::onChangeDataFile(wxCommandEvent&)
{
    chooseFile("Select copy count data file", inputData->copydir, inputData->copyfile,
               wxFD_OPEN | wxFD_FILE_MUST_EXIST, dataFileText);
}

void DataWindow::onChangeFixedFile(wxCommandEvent&)
{
    if (!chooseFile("Select copy count data file", inputData->fixeddir, inputData->fixedfile,
                    wxFD_OPEN | wxFD_FILE_MUST_EXIST, fixedFileText)) {
        return;
    }
    // A ticked box in code raises no event: do what its click does.
    useFixedCheck->SetValue(true);
    wxCommandEvent ticked;
    onUseFixed(ticked);
}

void DataWindow::onChangeMcmcFile(wxCommandEvent&)
{
    chooseFile("Select mcmc data file", inputData->mcmcdir, inputData->mcmcfile, wxFD_SAVE, mcmcFileText);
}

void DataWindow::onChangeTreeFile(wxCommandEvent&)
{
    chooseFile("Select tree data file", inputData->treedir, inputData->treefile, wxFD_SAVE, treeFileText);
}

wxString DataWindow::filenameFromText(wxTextCtrl* box, const wxString& currentName)
{
    const wxString text = box->GetValue();
    const long caret = box->GetInsertionPoint();
    const FileNameBoxEdit edit = FileNameBoxEdit::read(text, caret, currentName);
    // Keystrokes, pastes and cuts report their change with the caret already
    // past the edit, so the caret placed here stays. It is placed now or not
    // at all: a placement left for later would land after the keys the user
    // has typed meanwhile and send the rest of the name before them.
    if (text != edit.text) {
        box->ChangeValue(edit.text);
    }
    if (text != edit.text || caret != edit.caret) {
        box->SetInsertionPoint(edit.caret);
    }
    return edit.name;
}

void DataWindow::onSettingsFileText(wxCommandEvent&)
{
    // A name typed keeps the folder of the session read or chosen, as the
    // data-set boxes keep theirs; an edit that leaves the name as it was
    // changes nothing.
    const wxString name = filenameFromText(settingsFileText, settingsName_);
    if (name == settingsName_) {
        return;
    }
    settingsName_ = name;
    *settingsFile = name.empty() ? wxFileName() : wxFileName(joinFilePath(settingsFolder_, name));
    shareSessionFile();
}

void DataWindow::onDataFileText(wxCommandEvent&)
{
    inputData->copyfile = filenameFromText(dataFileText, inputData->copyfile);
}

void DataWindow::onFixedFileText(wxCommandEvent&)
{
    inputData->fixedfile = filenameFromText(fixedFileText, inputData->fixedfile);
}

void DataWindow::onMcmcFileText(wxCommandEvent&)
{
    inputData->mcmcfile = filenameFromText(mcmcFileText, inputData->mcmcfile);
}

void DataWindow::onTreeFileText(wxCommandEvent&)
{
    inputData->treefile = filenameFromText(treeFileText, inputData->treefile);
}
