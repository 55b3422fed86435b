#pragma once

// What the HTTP layer holds every connection to: how many may be open, and how
// long each phase of a request may take (totals, not per byte).
struct HttpLimits
{
    int maxConnections = 4096;
    int handshakeTimeoutMs = 10000; // TLS
    int headerTimeoutMs = 10000;    // a new connection's head, from its arrival
    int bodyTimeoutMs = 10000;      // from the end of the head
    // A kept connection between requests: as long as a learner typically
    // sits in a room, so the next set opens on the same connection.
    int idleTimeoutMs = 300000;
    int sendTimeoutMs = 15000; // an answer the client does not read
};
