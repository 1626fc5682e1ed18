/*
 * Runs an HTTPS request from the engine's HTTP module against a loopback server that presents a
 * freshly made self-signed certificate, and checks that the request fails before the server's
 * handler runs. The certificate and key go through a temporary folder, from which the server loads
 * them. The server listens on its own thread while the test thread drains the game-thread queue
 * until the completion lambda has counted a call. Tear-down order matters: HTTP flush, server
 * stop, thread join, and only then the check of the handler's flag.
 */
#include "HttpModule.h"
#include "HttpManager.h"
#include "Interfaces/IHttpRequest.h"
#include "Interfaces/IHttpResponse.h"

#include "Async/GameThreadQueue.h"
#include "Containers/StringConv.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace
{
// Writes a self-signed certificate for 127.0.0.1 and its key; false when OpenSSL refuses.
bool WriteSelfSignedCertificate(const std::filesystem::path& CertPath, const std::filesystem::path& KeyPath)
{
	EVP_PKEY* Key = EVP_EC_gen("P-256");
	X509* Cert = X509_new();
	bool bOk = Key != nullptr && Cert != nullptr;
	if (bOk)
	{
		ASN1_INTEGER_set(X509_get_serialNumber(Cert), 1);
		// Valid from a minute ago until an hour ahead, so the dates give the client no reason to
		// reject it and missing trust is what gets tested.
		X509_gmtime_adj(X509_getm_notBefore(Cert), -60);
		X509_gmtime_adj(X509_getm_notAfter(Cert), 3600);
		X509_set_pubkey(Cert, Key);
		X509_NAME* Name = X509_get_subject_name(Cert);
		X509_NAME_add_entry_by_txt(Name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
		// Issuer equals subject, and the certificate is signed with its own key below, which is
		// what makes it self-signed.
		X509_set_issuer_name(Cert, Name);
		X509V3_CTX Context;
		X509V3_set_ctx_nodb(&Context);
		X509V3_set_ctx(&Context, Cert, Cert, nullptr, nullptr, 0);
		// The URL uses an IP address, which is matched against an IP entry here; without it a name
		// mismatch could cause the failure instead.
		X509_EXTENSION* AltName = X509V3_EXT_conf_nid(nullptr, &Context, NID_subject_alt_name, "IP:127.0.0.1");
		// Signing comes last because the signature covers the extension too. X509_sign returns the
		// signature's size, hence the test for more than zero. X509_add_ext stores a copy, so
		// AltName is still freed here.
		bOk = AltName != nullptr && X509_add_ext(Cert, AltName, -1) == 1 && X509_sign(Cert, Key, EVP_sha256()) > 0;
		X509_EXTENSION_free(AltName);
	}
	if (bOk)
	{
		FILE* CertFile = std::fopen(CertPath.string().c_str(), "wb");
		FILE* KeyFile = std::fopen(KeyPath.string().c_str(), "wb");
		bOk = CertFile != nullptr && KeyFile != nullptr && PEM_write_X509(CertFile, Cert) == 1 && PEM_write_PrivateKey(KeyFile, Key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
		// Each file is closed on its own check, so a failure to open one does not leak the other;
		// closing also flushes the data before the server reads it.
		if (CertFile != nullptr)
		{
			std::fclose(CertFile);
		}
		if (KeyFile != nullptr)
		{
			std::fclose(KeyFile);
		}
	}
	X509_free(Cert);
	EVP_PKEY_free(Key);
	return bOk;
}
} // namespace

// A server whose certificate nobody vouches for is never talked to.
TEST(HttpTls, UntrustedCertificateIsAConnectionError)
{
	// The process id keeps test programs running side by side out of each other's folder.
	const std::filesystem::path Folder = std::filesystem::temp_directory_path() / ("HttpTlsTests-" + std::to_string(::getpid()));
	std::filesystem::create_directories(Folder);
	const std::filesystem::path CertPath = Folder / "cert.pem";
	const std::filesystem::path KeyPath = Folder / "key.pem";
	ASSERT_TRUE(WriteSelfSignedCertificate(CertPath, KeyPath));

	bool bServed = false;
	{
		httplib::SSLServer Server(CertPath.string().c_str(), KeyPath.string().c_str());
		ASSERT_TRUE(Server.is_valid());
		Server.Get("/secret", [&bServed](const httplib::Request&, httplib::Response& Response)
				   {
			bServed = true;
			Response.set_content("secret", "text/plain"); });
		// Bound before the thread starts, because the URL below needs the chosen port.
		const int Port = Server.bind_to_any_port("127.0.0.1");
		ASSERT_GT(Port, 0);
		std::thread Thread([&Server]()
						   { Server.listen_after_bind(); });

		// Starts as true, so the later check for false passes only if the lambda really stored a
		// result.
		bool bConnected = true;
		int32 Calls = 0;
		EHttpFailureReason Reason = EHttpFailureReason::None;
		const TSharedRef<IHttpRequest, ESPMode::ThreadSafe> Request = FHttpModule::Get().CreateRequest();
		Request->SetURL(UTF8ToFString("https://127.0.0.1:" + std::to_string(Port) + "/secret"));
		Request->SetHeader(TEXT("Authorization"), TEXT("Bearer secret"));
		Request->OnProcessRequestComplete().BindLambda([&](FHttpRequestPtr Completed, FHttpResponsePtr, bool bConnectedSuccessfully)
													   {
			++Calls;
			bConnected = bConnectedSuccessfully;
			Reason = Completed->GetFailureReason(); });
		EXPECT_TRUE(Request->ProcessRequest());
		const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
		// The test has to drain the queue itself, as no engine loop runs here. The deadline turns
		// a lost completion into a failed count instead of a hang.
		while (Calls == 0 && std::chrono::steady_clock::now() < Deadline)
		{
			FGameThreadQueue::Get().Drain();
			std::this_thread::yield();
		}
		EXPECT_EQ(Calls, 1);
		EXPECT_FALSE(bConnected);
		EXPECT_EQ(Reason, EHttpFailureReason::ConnectionError);

		// Flushed while the server and the locals the lambda captures by reference still exist.
		// Stopping the server then lets listen_after_bind return, without which the join would
		// wait forever.
		FHttpModule::Get().GetHttpManager().Flush(EHttpFlushReason::Shutdown);
		Server.stop();
		Thread.join();
	}
	// Read only after the join, when no handler can still be writing the flag.
	EXPECT_FALSE(bServed);
	std::filesystem::remove_all(Folder);
}
