#pragma once
// The fixed ids of the PCA plot window's controls. No control carries the
// point-overlay id; its handler is bound all the same.
enum PcaPlotId {
    kPcaHelpId = 1001,
    kPcaCloseId = 1002,
    kPcaExportImageId = 1003,
    kPcaXAxisId = 1004,
    kPcaExportCsvId = 1005,
    kPcaYAxisId = 1006,
    kPcaPointSizeId = 1007,
    kPcaLegendLocationId = 1008,
    kPcaLegendSizeId = 1009,
    kPcaPointOverlayId = 1010,
};
