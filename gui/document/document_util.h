#pragma once
// Small conversions and the run hyperprior shared by the document's source
// files.
#include <string>
#include <vector>

#include <wx/string.h>

#include "engine_drivers.h"
#include "run_model.h"

// A path in the form the engine's file streams open (the platform's file-name
// encoding).
inline std::string toFileName(const wxString& path)
{
    const wxCharBuffer buffer = path.fn_str();
    return buffer.data() ? std::string(buffer.data()) : std::string();
}

// The hyperprior of every state the document builds: the run model's beta
// model and data type completed with their defaults, for c factor c.
inline std::vector<double> runHyperprior(double c)
{
    std::vector<double> params;
    return makeBetaModelParameters(runmodel::kBetaModel, runmodel::kDataType, c, params, "", 0, true, true);
}
