#pragma once
// The fixed ids of the trace plot window's controls.
enum MultiPlotId {
    kTraceHelpId = 1001,
    kTraceCloseId = 1002,
    kTraceExportImageId = 1003,
    kTracePlotTypeId = 1004,
    kTraceExportCsvId = 1005,
};
