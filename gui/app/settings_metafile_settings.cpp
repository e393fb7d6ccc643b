// The display-options block of the session file: the side panel's boxes as
// typed, the first data set's continent options and the colour scale;
// read back into the boxes and applied as their own handlers apply them.
// A value the boxes would refuse, or a colour scale that draws nothing
// readable, is an unreadable key: a line naming it, the failure's text, and
// the value in force kept.
#include <iostream>
#include <string>
#include <vector>

#include "colour_scale.h"
#include "file_text.h"
#include "input_data.h"
#include "main_window_ids.h"
#include "name_rules.h"
#include "progress.h"
#include "session_rules.h"
#include "session_window.h"
#include "settings_metafile.h"
#include "side_panel_options.h"
#include "side_panel_rules.h"
#include "tag_file_reader.h"
#include "text_items.h"

using namespace mainids;

namespace {

// The options of the block, in writing (and reading) order.
template <class Step> void forEachSetting(Step step)
{
    for (const sidepanel::Option& option : sidepanel::options()) {
        if (option.stored == sidepanel::Stored::settings) {
            step(option);
        }
    }
}

using sessionrules::refuse;

// The session keeps no Scale min: a scale maximum it holds is taken as
// read, and a Scale min that is not below it goes back to -1 (no limit),
// with a line that says so, so that a session loads the same way whatever
// minimum the window held.
void resetScaleMinNotBelow(SessionWindow& w, const std::string& scaleMax)
{
    const double scaleMin = sidepanel::readScaleBound(w.sidePanelText(kScaleMin));
    if (sidepanel::scaleBoundsDrawable(scaleMin, sidepanel::readScaleBound(scaleMax)))
        return;
    std::cout << "scaleMax=" << textitems::printable(scaleMax) << ": not above Scale min "
              << sidepanel::formatNumber(scaleMin) << "; Scale min set back to -1" << std::endl;
    w.showSidePanelText(kScaleMin, "-1");
}

} // namespace

void SettingsMetafile::writeSettings()
{
    if (mode != 1 || !out) {
        return;
    }
    const SessionWindow& w = *mainWindow;
    const InputData& d = *primary;
    *out << "<settings>\n";
    forEachSetting([&](const sidepanel::Option& option) {
        // The continent options are the first data set's own.
        if (option.id == kSepContScale) {
            writeTag(option.key, d.sepcontscale ? "1" : "0");
        } else if (option.id == kContSize) {
            writeTag(option.key, sessionrules::realToString(d.contsize));
        } else {
            // A box's text typed but not yet entered may hold what a value of
            // the file cannot: only the part a reload reads back is written.
            const wxString typed = wxString::FromUTF8(w.sidePanelText(option.id));
            writeTag(option.key, storablePart(typed).utf8_string());
        }
    });
    writeTag("scalecolours", w.scaleColoursText());
    writeTag("scaletimes", w.scaleTimesText());
    *out << "</settings>\n";
}

void SettingsMetafile::readSettings(Progress* progress, int from, int to)
{
    if (mode != 2 || !reader) {
        return;
    }
    // Without the block's line every key is looked up from where the
    // reader stands.
    const long long here = reader->position();
    const long long block = reader->findTag("<settings>");
    if (block < 0) {
        reader->clearState();
        reader->moveTo(here);
    }
    int at = from;
    auto stepOn = [&] {
        if (progress) {
            at = static_cast<int>(at + (to - at) / 27.0);
            progress->update(at);
        }
    };

    forEachSetting([&](const sidepanel::Option& option) {
        stepOn();
        guardedKey([&] {
            const std::string text = settingValue(option.key, block);
            sessionrules::checkOptionValue(option, text);
            if (option.id == kScaleMax)
                resetScaleMinNotBelow(*mainWindow, text);
            applySetting(option.id, text);
        });
        if (option.id == kUsePopLabels) {
            stepOn();
        }
    });

    stepOn();
    guardedKey([&] {
        const std::string colours = settingValue("scalecolours", block);
        const std::string times = settingValue("scaletimes", block);
        if (!ColourScale::readableColours(fromFileText(colours)))
            refuse("scalecolours", colours, ColourScale::kColourRule);
        if (!ColourScale::readableTimes(fromFileText(times)) ||
            !ColourScale::drawableLengths(ColourScale::parseTimes(fromFileText(times))))
            refuse("scaletimes", times, ColourScale::kLengthRule);
        mainWindow->applyColourScale(colours, times);
    });
    stepOn();
    mainWindow->refreshDisplay();
}

void SettingsMetafile::applySetting(int id, const std::string& text)
{
    SessionWindow& w = *mainWindow;
    const sidepanel::Option* option = sidepanel::optionById(id);
    if (option && option->kind == sidepanel::Kind::textBox && !isStorableText(fromFileText(text))) {
        // The box refuses such a text where it is typed: a hand-edited one
        // is taken as far as the box would take it.
        std::cout << "WARNING: the value of " << option->key
                  << " in the session file holds '<' or a line break; only the text before it is read"
                  << std::endl;
        w.applySidePanelText(id, storablePart(fromFileText(text)).utf8_string());
        return;
    }
    if (id == kContSize) {
        applyContinentSize(text);
    } else if (id == kClassificationSize) {
        // Stored as read; shown at the next repaint.
        w.showSidePanelText(id, text);
        w.setClassificationSize(toInt(text));
    } else {
        w.applySidePanelText(id, text);
    }
}

void SettingsMetafile::applyContinentSize(const std::string& text)
{
    SessionWindow& w = *mainWindow;
    InputData& d = *primary;
    // The continent size holds whole numbers (of at least 1: checkOptionValue
    // refused any other).
    d.contsize = toInt(text);
    if (d.tree) {
        d.updateTreeLayout();
    }
    w.showSidePanelText(kContSize, text);
    w.updateGrid();
}
