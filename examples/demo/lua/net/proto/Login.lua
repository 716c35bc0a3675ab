-- Builds and reads the demo's login packets.
Login = {}

Login.REQUEST_ID = 1001

function Login.request(account)
    return { id = Login.REQUEST_ID, account = account }
end

return Login
