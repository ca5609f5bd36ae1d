#pragma once

#include "MemoryDataSource.h"
#include "TAnalysisForm.h"
#include "TLanguagesManager.h"
#include "TMeetWaardenCached.h"
#include "TestSupport.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A hand-made store for the analysis windows: values of one substance in memory, the program's language
// file in Dutch, and helpers that open a window offscreen and wait until its content is shown.
class AnalysisWindowTest : public TempDirTest {
protected:
    using Value = MemoryDataSource::Value;
    static constexpr int64_t StofID = 10;

    void SetUp() override {
        TLanguagesManager::CreateSingleton(QStringLiteral("FreaticaTests\\Analysis"),
                                           SourceDir() + QStringLiteral("/resources/Freatica_Languages.txt"));
        TLanguagesManager::GetSingleton().SetLanguage(QStringLiteral("Nederlands"));
        FDB.Names[StofID] = QStringLiteral("atrazine");
    }
    void TearDown() override { TLanguagesManager::DestroySingleton(); }

    // Loads aValues and applies a selection of type aPutType, optionally with a period.
    void Load(const std::vector<Value>& aValues, int32_t aPutType = 0) {
        FDB.AddValues(StofID, aValues);
        FStore.AddSelectionStof(StofID);
        FStore.SetPutTypeSelection(aPutType);
        FStore.ApplySelection();
    }

    // Shows aForm (given the store and the reference) and waits for its content.
    template <class TForm>
    void Show(TForm& aForm, double aRefWaarde = 0.1, const QString& aRefText = "Norm") {
        aForm.SetMeetWaarden(&FStore);
        aForm.SetReferentie(aRefWaarde, aRefText);
        ShowPrepared(aForm);
    }
    static void ShowPrepared(TAnalysisForm& aForm) {
        bool ready = false;
        QObject::connect(&aForm, &TAnalysisForm::ContentReady, [&] { ready = true; });
        aForm.show();
        ASSERT_TRUE(WaitUntil([&] { return ready; }));
    }

    MemoryDataSource FDB;
    TMeetWaardenCached FStore{&FDB};
};
