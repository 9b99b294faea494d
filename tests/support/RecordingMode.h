#pragma once

#include "screen/Mode.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// A screen that writes every call it receives, with its arguments, to a shared log, e.g.
// "title.onEnter(0,3)", and whether it was current when it was entered. An action can be
// attached to onEnter, update or draw.
class RecordingMode : public Mode {
public:
    RecordingMode(std::string name_, std::vector<std::string>& log_)
        : name(std::move(name_)), log(log_) {}

    void onKey(int key) override { record("onKey(" + std::to_string(key) + ")"); }
    void onSpecialKey(int key) override { record("onSpecialKey(" + std::to_string(key) + ")"); }
    void onSpecialKeyUp(int key) override { record("onSpecialKeyUp(" + std::to_string(key) + ")"); }
    void onReshape(int w, int h) override {
        width = w;
        height = h;
        record("onReshape(" + std::to_string(w) + "," + std::to_string(h) + ")");
    }
    void onEnter(int score, int lives) override {
        currentAtEnter = currentMode == this;
        record("onEnter(" + std::to_string(score) + "," + std::to_string(lives) + ")");
        if (onEnterAction) {
            onEnterAction();
        }
    }
    void onLeave() override { record("onLeave"); }
    int draw() override {
        record("draw");
        if (drawAction) {
            drawAction();
        }
        return triangles;
    }
    void update(int elapsed) override {
        record("update(" + std::to_string(elapsed) + ")");
        if (updateAction) {
            updateAction();
        }
    }

    std::function<void()> onEnterAction;
    std::function<void()> updateAction;
    std::function<void()> drawAction;
    int triangles = 0;
    bool currentAtEnter = false;

private:
    void record(const std::string& call) { log.push_back(name + "." + call); }

    std::string name;
    std::vector<std::string>& log;
};

// Two recording screens sharing one log, the title current at 640 by 480; nothing is current
// afterwards.
class RecordingScreens : public ::testing::Test {
protected:
    std::vector<std::string> log;
    RecordingMode title{"title", log};
    RecordingMode game{"game", log};

    void SetUp() override {
        title.width = 640;
        title.height = 480;
        currentMode = &title;
    }
    void TearDown() override { currentMode = nullptr; }
};
