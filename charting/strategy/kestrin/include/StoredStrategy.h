#pragma once
// A wizard strategy in the formula store: one "msi" row holding the
// document text (from which the wizard restores its trees) and the
// generated source with its header (from which the engine builds it).
#include <string>

class StrategySections;

// The header put in front of a strategy's generated source.
std::string StrategySourceHeader(const std::string& name);

// Stores the document under `name`: 1 when the row was stored, else 0 (the
// reason shown in a message box). The old row of that name is replaced in
// one change, so a failure keeps it. With the SAVFILE switch set, text
// copies of the source and the document go to the wizard's data folder.
int StoreWizardStrategy(StrategySections& document, const std::string& name, const std::string& description,
                        const std::string& password);
