#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <string>

/**
 * The HTTP server with a bound on how long a client may take to send a request: the headers and the body must
 * arrive within RequestReceiveTime of the request's first byte, however slowly they trickle in, so a client
 * sending one byte at a time cannot hold a worker. The library's own read time-out only bounds each wait.
 */
class FDevHttpServer : public httplib::Server
{
public:
	void SetRequestReceiveTime(std::chrono::milliseconds Time) { RequestReceiveTime = Time; }

	/** A handler calls this when it answers without reading the request's body: the connection then closes. */
	static void CloseAfterResponse();

	/**
	 * With this on, the bytes read for each request are kept until the next one starts, bounded by the payload cap
	 * plus room for the headers. The library parses multipart bodies into parts and keeps no body of its own.
	 */
	void SetKeepReceivedBytes(bool bKeep) { bKeepReceivedBytes = bKeep; }

	/**
	 * The body of the request that the calling worker serves, as it came over the wire, when it was sent with a
	 * Content-Length and kept whole; empty otherwise.
	 */
	static std::string ReceivedBody();

private:
	bool process_and_close_socket(socket_t Socket) override;

	std::chrono::milliseconds RequestReceiveTime{10000};
	bool bKeepReceivedBytes = false;
};
