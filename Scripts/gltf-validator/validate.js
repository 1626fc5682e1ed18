// Validates one glTF or GLB file with the Khronos validator and prints its issue counts as one JSON line.
const fs = require("fs");
const validator = require("gltf-validator");

const path = process.argv[2];
const data = new Uint8Array(fs.readFileSync(path));
validator
	.validateBytes(data, { maxIssues: 100, externalResourceFunction: () => Promise.reject(new Error("external resources are not allowed")) })
	.then((report) => {
		const issues = report.issues;
		const errors = issues.messages.filter((m) => m.severity === 0).map((m) => `${m.code} ${m.pointer || ""}: ${m.message}`);
		console.log(JSON.stringify({ errors: issues.numErrors, warnings: issues.numWarnings, messages: errors }));
		process.exit(issues.numErrors === 0 ? 0 : 1);
	})
	.catch((error) => {
		console.log(JSON.stringify({ errors: -1, messages: [String(error)] }));
		process.exit(2);
	});
