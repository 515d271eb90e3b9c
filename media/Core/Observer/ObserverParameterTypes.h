#pragma once

// Parameter types of engine events that no sender of this system fills yet;
// the events are part of the interfaces all the same.

// Reachability of the network, as NetWorkStatusChanged carries it.
enum VLNetworkStatus : int {
    VLNetworkStatusNotReachable = 0,
    VLNetworkStatusReachableViaWWAN = 1,
    VLNetworkStatusReachableViaWiFi = 2,
};

// The state of a download, as DownloadStatus carries it.
enum kDownloadStatus : int {
    kDownloadStatusNone = 0,
    kDownloadStatusDownloading = 1,
    kDownloadStatusFinished = 2,
    kDownloadStatusFailed = 3,
};
