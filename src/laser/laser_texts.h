#pragma once
// Language ids of the laser messages and the messages that are fixed English texts.
namespace z9::laser {

inline constexpr int kTextBaseWithoutPoints = 6012;  // a base point after a base point without measuring points
inline constexpr int kTextNeedTeachingFile = 6013;   // save or load a teaching file first
inline constexpr int kTextRunDone = 6014;
inline constexpr int kTextNoFileExists = 6019;
inline constexpr int kTextBasesTooClose = 6020;      // four base points: no interpolation possible
inline constexpr int kTextBaseRowDelete = 6022;      // four base points: a base row cannot be deleted
inline constexpr int kTextNeedMeasuredRows = 6033;
inline constexpr int kTextLayersNeedTeachingFile = 6034;
inline constexpr int kTextMissingFile = 6113;        // followed by the file name; Yes aborts
inline constexpr int kTextClearTeaching = 6114;
inline constexpr int kTextStopRun = 6115;            // Yes stops the automatic run

inline constexpr const char* kMsgCantOpenFile = "Can't open this file.";
inline constexpr const char* kMsgCantSaveTeach = "Can't open Laser teach file.";
inline constexpr const char* kMsgCantSaveMeasure = "Can't open the Laser file.";
inline constexpr const char* kMsgCantOpenMeasure = "Can't open laser file.";
inline constexpr const char* kMsgCantSaveCoa = "Can't open the Laster file.";
inline constexpr const char* kMsgCantSaveMultiCoa = "Can't open the laser file.";
inline constexpr const char* kMsgTooMuchData = "The data are too much.";
inline constexpr const char* kMsgLastRecord = "Has got at last record.";
inline constexpr const char* kMsgTooManyGroups = "No more groups: names hold at most 99 groups.";
inline constexpr const char* kMsgTooManyPoints = "No more points in this group: names hold at most 99 points.";
inline constexpr const char* kMsgNoBaseYet = "Take a base point first.";

}  // namespace z9::laser
